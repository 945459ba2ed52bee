// The terminal's input decoder on arbitrary bytes, cut into arbitrary reads
// with arbitrary pauses between them: every event it gives must be one the
// keyboard and the mouse driver can take as it is.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "fuzz/check.h"
#include "hosts/terminal/inputdecoder.h"
#include "platform/charset.h"

namespace {

using namespace terminal;

// Walks the string one character at a time, a pair counting as one step. An empty string passes,
// so callers that need content test the length themselves.
bool wellformedsjis(const std::string &bytes) {
    for (std::size_t i = 0; i < bytes.size(); i++) {
        auto b = std::uint8_t(bytes[i]);
        if (charset::issjislead(b)) {
            // The length is tested first, so a lead byte left alone at the end is refused instead
            // of being paired with the string's closing NUL.
            if (i + 1 == bytes.size() || !charset::issjistrail(std::uint8_t(bytes[i + 1]))) return false;
            // The trail is skipped because its value can fall in the ASCII or lead range: in 83
            // 5C, the 5C belongs to the pair and must not be judged alone.
            i++;
        } else if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF)) {
            // From 0x80 up, only A1 to DF, the half-width katakana, may stand alone.
            return false;
        }
    }
    return true;
}

void checkevent(const InputEvent &event) {
    if (const auto *key = std::get_if<KeyBytes>(&event)) {
        FUZZ_CHECK(key->bytes.size() == 1 || key->bytes.size() == 2, "key of %zu bytes", key->bytes.size());
        FUZZ_CHECK(wellformedsjis(key->bytes), "key bytes are no Shift-JIS character");
        // Other control bytes pass here, such as 0x1B for Esc; the paste checks below are
        // stricter.
        if (key->bytes.size() == 1) FUZZ_CHECK(key->bytes[0] != 0 && key->bytes[0] != 0x7F, "NUL or DEL as a key");
    } else if (const auto *paste = std::get_if<Paste>(&event)) {
        const PastedText &text = paste->text;
        FUZZ_CHECK(!text.text.empty(), "empty paste");
        FUZZ_CHECK(text.text.size() <= 2 * InputDecoder::PASTE_LIMIT, "paste of %zu bytes", text.text.size());
        FUZZ_CHECK(wellformedsjis(text.text) && wellformedsjis(text.typed), "paste is no Shift-JIS text");
        // The cast matters where char is signed: a lead byte such as 0x83 would compare as
        // negative and fail.
        for (char c : text.text)
            FUZZ_CHECK(std::uint8_t(c) >= 0x20 || c == '\t' || c == '\r' || c == '\n', "control byte %02X in a paste",
                       std::uint8_t(c));
        // Tab and line ends, allowed in the text above, are refused here, and so is DEL. An empty
        // string passes.
        for (char c : text.typed)
            FUZZ_CHECK(std::uint8_t(c) >= 0x20 && c != 0x7F, "control byte %02X typed by a paste", std::uint8_t(c));
    } else if (const auto *mouse = std::get_if<MouseReport>(&event)) {
        FUZZ_CHECK(mouse->col >= 0 && mouse->row >= 0, "mouse at %d, %d", mouse->col, mouse->row);
        FUZZ_CHECK(mouse->button >= MouseReport::ANY_BUTTON && mouse->button <= 2, "button %d", mouse->button);
        // A release or a move may still carry ANY_BUTTON.
        if (mouse->action == MouseAction::Press || mouse->action == MouseAction::Drag)
            FUZZ_CHECK(mouse->button != MouseReport::ANY_BUTTON, "a press or drag of no button");
    } else if (const auto *edit = std::get_if<EditKeyPress>(&event)) {
        FUZZ_CHECK(edit->key >= EDITKEY_FIRST && edit->key < EDITKEY_FIRST + EDITKEY_COUNT, "editing key %d",
                   int(edit->key));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // With 30 drawn here, the pauses below run from 0 to 60 ms, on both sides of the Esc time.
    int escMs = input.ConsumeIntegralInRange(1, 100);
    InputDecoder decoder(escMs);
    // A paste whose end bracket is missing waits its own quiet time, longer
    // than the Esc time; nothing waits longer.
    const int longestWait = std::max(escMs, InputDecoder::PASTE_QUIET_MS);
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: decoder.timeout(input.ConsumeIntegralInRange(0, 2 * escMs)); break;
        case 1: decoder.add(input.ConsumeIntegral<std::uint8_t>()); break;
        // Draws 2 and 3 both land here.
        default: decoder.add(input.ConsumeRandomLengthString(64)); break;
        }
        FUZZ_CHECK(decoder.msUntilTimeout() >= -1 && decoder.msUntilTimeout() <= longestWait, "%d ms until timeout",
                   decoder.msUntilTimeout());
        for (const InputEvent &event : decoder.take()) checkevent(event);
    }
    // Quiet for the longest wait resolves whatever waits on the clock.
    decoder.timeout(longestWait);
    // The last timeout can itself release events, so they are checked too.
    for (const InputEvent &event : decoder.take()) checkevent(event);
    FUZZ_CHECK(decoder.msUntilTimeout() == -1, "still waiting after the longest wait");
    return 0;
}
