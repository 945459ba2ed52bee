#include "platform/keyboard.h"

#include <algorithm>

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
    hostQueue_.push_back(byte);
    refill();
}

void Keyboard::press(EditKey key) {
    for (std::uint8_t byte : strings_[key - EDITKEY_FIRST]) {
        if (byte == 0x00) break;
        enter(byte);
    }
}

void Keyboard::refill() {
    while (buffer_.size() < BUFFER_KEYS && !hostQueue_.empty()) {
        buffer_.push_back(hostQueue_.front());
        hostQueue_.pop_front();
    }
}
