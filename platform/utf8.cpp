/*
 * Converts between UTF-8 and code points. formof sorts a lead byte into length, payload bits and
 * smallest allowed value; sequencelength and decodefirst both rest on it, so they agree on which
 * bytes may start a character.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace utf8 {

namespace {

struct Form {
    std::size_t length;
    char32_t leadBits;  // payload bits of the lead byte
    char32_t lowest;    // the smallest value this length may carry
};

// C0h and C1h could only start overlong forms, F5h and up only values past
// U+10FFFF, so they start nothing.
std::optional<Form> formof(std::uint8_t lead) {
    if (lead < 0x80) return Form{1, lead, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return Form{2, lead & 0x1Fu, 0x80};
    if (lead >= 0xE0 && lead <= 0xEF) return Form{3, lead & 0x0Fu, 0x800};
    if (lead >= 0xF0 && lead <= 0xF4) return Form{4, lead & 0x07u, 0x10000};
    return std::nullopt;
}

}  // namespace

std::size_t sequencelength(std::uint8_t lead) {
    const auto form = formof(lead);
    return form ? form->length : 0;
}

std::optional<Decoded> decodefirst(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto form = formof(static_cast<std::uint8_t>(text[0]));
    if (!form || text.size() < form->length) return std::nullopt;
    char32_t value = form->leadBits;
    // Each continuation byte adds six bits: E3h 81h 82h gives 3, then C1h, then 3042h.
    for (std::size_t i = 1; i < form->length; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (b & 0x3Fu);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // The lead byte alone cannot settle this: E0h 80h 80h decodes to 0, below the 800h that three
    // bytes must reach.
    if (value < form->lowest || value > 0x10FFFF || surrogate) return std::nullopt;
    return Decoded{value, form->length};
}

std::string encode(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) return std::string(1, char(c));
    const std::size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr unsigned char LEAD_MARK[] = {0, 0, 0xC0, 0xE0, 0xF0};
    std::string out(length, '\0');
    // Fills from the last byte back, six bits each, so that c ends as just the payload of the lead
    // byte.
    for (std::size_t i = length - 1; i > 0; --i, c >>= 6) out[i] = char(0x80 | (c & 0x3F));
    out[0] = char(LEAD_MARK[length] | c);
    return out;
}

}  // namespace utf8
