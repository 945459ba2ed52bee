// The Shift-JIS and UTF-8 conversions on arbitrary bytes, read both ways.
#include <string>

#include "fuzz/check.h"
#include "platform/charset.h"
#include "platform/utf8.h"

namespace {

// Well-formed UTF-8 with no control character (C0, DEL or C1): text a terminal
// shows as glyphs.
bool showable(std::string_view text) {
    while (!text.empty()) {
        std::optional<utf8::Decoded> one = utf8::decodefirst(text);
        if (!one) return false;
        char32_t c = one->codepoint;
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
        text.remove_prefix(one->length);
    }
    return true;
}

bool wellformedutf8(std::string_view text) {
    while (!text.empty()) {
        std::optional<utf8::Decoded> one = utf8::decodefirst(text);
        // A length of 0 would keep the loop from ending, and one beyond the text would make
        // remove_prefix() undefined.
        if (!one || one->length < 1 || one->length > 4 || one->length > text.size()) return false;
        text.remove_prefix(one->length);
    }
    return true;
}

// sjistoutf8() must give glyphs even for broken pairs, so no input is filtered out first. The
// round trip compares shown text and not bytes, since different bytes may be shown alike.
void checksjis(std::string_view bytes) {
    std::string shown = charset::sjistoutf8(bytes);
    FUZZ_CHECK(showable(shown), "Shift-JIS shown as something other than glyphs");
    // What is shown reads back to bytes that are shown alike.
    if (std::optional<std::string> back = charset::utf8tosjis(shown))
        FUZZ_CHECK(charset::sjistoutf8(*back) == shown, "shown text does not read back to itself");
    // Pairs are cut at even offsets wherever characters begin, so leads and trails of any value
    // are tried; an odd last byte is left out. Writing i + 1 < size() keeps an empty input from
    // wrapping round.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto lead = std::uint8_t(bytes[i]), trail = std::uint8_t(bytes[i + 1]);
        FUZZ_CHECK(showable(charset::kanjiutf8(lead, trail)), "pair %02X %02X shown as no glyph", lead, trail);
        std::uint16_t jis = charset::sjistojis(lead, trail);
        // 0 stands for a pair with no JIS code. Any other code must lead back: 88h 9Fh gives
        // 3021h, which must return 889Fh.
        if (jis != 0) {
            FUZZ_CHECK(charset::jistosjis(jis) == (lead << 8 | trail), "pair %02X %02X and JIS %04X disagree", lead,
                       trail, jis);
            FUZZ_CHECK(charset::jisutf8(jis) == charset::kanjiutf8(lead, trail), "JIS %04X shown differently", jis);
        }
    }
}

void checkutf8(std::string_view text) {
    std::optional<std::string> sjis = charset::utf8tosjis(text);
    if (sjis) {
        FUZZ_CHECK(wellformedutf8(text), "malformed UTF-8 converted");
        FUZZ_CHECK(sjis->size() <= text.size(), "%zu UTF-8 bytes became %zu Shift-JIS bytes", text.size(),
                   sjis->size());
    }
    std::string whole;
    bool held = true;
    for (std::string_view rest = text; !rest.empty();) {
        charset::CharConversion one = charset::utf8chartosjis(rest);
        // Checked before remove_prefix(): a character that cannot be converted must still take at
        // least one byte, or the loop would not end.
        FUZZ_CHECK(one.consumed >= 1 && one.consumed <= 4 && one.consumed <= rest.size(), "%zu bytes taken",
                   one.consumed);
        // After a failure the loop goes on, so the rest of the text is still checked.
        if (one.sjis)
            whole += *one.sjis;
        else
            held = false;
        rest.remove_prefix(one.consumed);
    }
    // Character by character and all at once agree.
    FUZZ_CHECK(held == sjis.has_value() && (!held || whole == *sjis), "the two conversions disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    checksjis(bytes);
    checkutf8(bytes);
    return 0;
}
