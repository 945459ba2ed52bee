#include "platform/keyboard.h"

#include <algorithm>

#include "platform/charset.h"

namespace {

bool iseditkey(int key) { return key >= EDITKEY_FIRST && key < EDITKEY_FIRST + EDITKEY_COUNT; }

}  // namespace

// The strings the machine starts with, modelled on what the PC-9801's MS-DOS
// keyboard driver sends before a program redefines the keys: the cursor keys
// the ADM-3A style controls (^K up, ^H left, ^L right, ^J down), INS and DEL
// the escapes ESC P and ESC D, ROLL UP and ROLL DOWN nothing. None of them is
// a code the editor gives these keys, so a test can tell whose strings are in.
KeyStrings Keyboard::defaultStrings() {
    return {{
        {0x00, 0, 0, 0, 0, 0},     // 15h ROLL UP
        {0x00, 0, 0, 0, 0, 0},     // 16h ROLL DOWN
        {0x1B, 0x50, 0, 0, 0, 0},  // 17h INS
        {0x1B, 0x44, 0, 0, 0, 0},  // 18h DEL
        {0x0B, 0, 0, 0, 0, 0},     // 19h cursor up
        {0x08, 0, 0, 0, 0, 0},     // 1Ah cursor left
        {0x0C, 0, 0, 0, 0, 0},     // 1Bh cursor right
        {0x0A, 0, 0, 0, 0, 0},     // 1Ch cursor down
    }};
}

Keyboard::Keyboard(const KeyStrings &strings) : strings_(strings) {}

void Keyboard::flush() {
    buffer_.clear();
    refill();
}

std::optional<std::uint8_t> Keyboard::take() {
    if (buffer_.empty()) return std::nullopt;
    std::uint8_t key = buffer_.front();
    buffer_.pop_front();
    refill();
    return key;
}

void Keyboard::getString(int key, std::uint8_t out[KEYSTRING_BYTES]) const {
    if (!iseditkey(key)) return;
    std::copy_n(strings_[key - EDITKEY_FIRST].begin(), KEYSTRING_BYTES, out);
}

void Keyboard::setString(int key, const std::uint8_t in[KEYSTRING_BYTES]) {
    if (!iseditkey(key)) return;
    std::copy_n(in, KEYSTRING_BYTES, strings_[key - EDITKEY_FIRST].begin());
}

void Keyboard::enter(std::string_view bytes) {
    for (char c : bytes) enter(static_cast<std::uint8_t>(c));
}

void Keyboard::enter(std::uint8_t byte) {
    hostQueue_.push_back({byte, false});
    refill();
}

void Keyboard::press(EditKey key) {
    for (std::uint8_t byte : strings_[key - EDITKEY_FIRST]) {
        if (byte == 0x00) break;
        enter(byte);
    }
}

void Keyboard::paste(PastedText text) {
    pastes_.push_back(std::move(text));
    hostQueue_.push_back({0, true});
    refill();
}

bool Keyboard::pasteWaiting() const { return buffer_.empty() && !hostQueue_.empty() && hostQueue_.front().paste; }

std::optional<PastedText> Keyboard::takePaste() {
    std::optional<PastedText> text = popPaste();
    refill();
    return text;
}

std::size_t Keyboard::typePaste() {
    std::optional<PastedText> text = popPaste();
    if (!text) return 0;
    // Before whatever came after the paste.
    for (auto byte = text->typed.rbegin(); byte != text->typed.rend(); ++byte)
        hostQueue_.push_front({std::uint8_t(*byte), false});
    refill();
    return text->unconverted;
}

std::optional<PastedText> Keyboard::popPaste() {
    if (!pasteWaiting()) return std::nullopt;
    PastedText text = std::move(pastes_.front());
    pastes_.pop_front();
    hostQueue_.pop_front();
    return text;
}

std::optional<std::string_view> PasteLines::next() {
    if (pos_ >= text_.size()) return std::nullopt;
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    std::string_view line = std::string_view(text_).substr(pos_, end - pos_);
    pos_ = end + (text_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    return line;
}

// A paste stops the filling: the keys behind it wait until it is gone.
void Keyboard::refill() {
    while (buffer_.size() < BUFFER_KEYS && !hostQueue_.empty() && !hostQueue_.front().paste) {
        buffer_.push_back(hostQueue_.front().byte);
        hostQueue_.pop_front();
    }
}

PastedText pastedfromutf8(std::string_view utf8) {
    PastedText out;
    while (!utf8.empty()) {
        auto byte = std::uint8_t(utf8[0]);
        if (byte < 0x20 || byte == 0x7F) {
            if (byte == '\t' || byte == '\r' || byte == '\n') out.text += char(byte);
            utf8.remove_prefix(1);
            continue;
        }
        charset::CharConversion c = charset::utf8chartosjis(utf8);
        if (c.sjis) {
            out.text += *c.sjis;
            out.typed += *c.sjis;
        } else {
            out.text += "\x81\xAC";  // 〓
            ++out.unconverted;
        }
        utf8.remove_prefix(c.consumed ? c.consumed : 1);
    }
    return out;
}
