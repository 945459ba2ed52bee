#include "platform/charset.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/cp932table.h"
#include "platform/utf8.h"

namespace charset {

namespace {

constexpr std::string_view GETA = "〓";  // U+3013, the mark for a code with no character

bool isprivateuse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// A character of CP932 as UTF-8. CP932 maps its user-defined area
// F040h..F9FCh to private-use characters; the PC-9801 has no such codes, so
// they count as no character.
std::optional<std::string> decodedcp932(char16_t c) {
    if (c == cp932::NONE || isprivateuse(c)) return std::nullopt;
    return utf8::encode(c);
}

std::optional<std::string> decodebyte(std::uint8_t b) { return decodedcp932(cp932::SINGLE[b]); }

std::optional<std::string> decodepair(std::uint8_t lead, std::uint8_t trail) {
    if (!issjislead(lead) || !issjistrail(trail)) return std::nullopt;
    const int leadIndex = lead >= 0xE0 ? lead - 0xE0 + (0x9F - 0x81 + 1) : lead - 0x81;
    return decodedcp932(cp932::DOUBLE[leadIndex][trail - cp932::FIRST_TRAIL]);
}

// The CP932 bytes of a character; nullopt when it has none.
std::optional<std::string> encodecp932(char32_t c) {
    if (c > 0xFFFF) {
        if (c >= cp932::DROPPED_FIRST && c <= cp932::DROPPED_LAST) return std::string();
        return std::nullopt;
    }
    const cp932::Encoding *first = cp932::ENCODINGS, *last = first + cp932::ENCODING_COUNT;
    const auto *found =
        std::lower_bound(first, last, c, [](const cp932::Encoding &e, char32_t key) { return e.character < key; });
    if (found == last || found->character != c) return std::nullopt;
    if (found->code == cp932::DROPPED) return std::string();
    if (found->code < 0x100) return std::string(1, static_cast<char>(found->code));
    return std::string{static_cast<char>(found->code >> 8), static_cast<char>(found->code & 0xFF)};
}

constexpr std::uint8_t IBM_FIRST_LEAD = 0xFA;
constexpr std::uint8_t IBM_LAST_LEAD = 0xFC;

bool isibmlead(std::uint8_t lead) { return lead >= IBM_FIRST_LEAD && lead <= IBM_LAST_LEAD; }

// For every code of the IBM extension block FAxxh..FCxxh (absent on the
// PC-9801), the lowest other code that decodes to the same character: a NEC
// selected IBM extension in EDh/EEh, a NEC special character in row 13 or a
// symbol of row 2. Built from the same tables so it cannot disagree with them.
class IbmTwins {
public:
    IbmTwins() {
        std::unordered_map<std::string, std::uint16_t> ibmCodes;
        for (unsigned lead = IBM_FIRST_LEAD; lead <= IBM_LAST_LEAD; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (auto text = decodepair(lead, trail)) ibmCodes.emplace(*text, lead << 8 | trail);
            }
        }
        for (unsigned lead = 0x81; lead < IBM_FIRST_LEAD; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const auto text = decodepair(lead, trail);
                if (!text) continue;
                const auto ibm = ibmCodes.find(*text);
                if (ibm == ibmCodes.end()) continue;
                auto &twin = twins_[slot(ibm->second)];
                if (twin == 0) twin = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
    }

    // The twin of an IBM code, or 0 when it has none.
    std::uint16_t of(std::uint16_t ibmCode) const { return twins_[slot(ibmCode)]; }

private:
    static std::size_t slot(std::uint16_t ibmCode) { return ibmCode - (IBM_FIRST_LEAD << 8); }

    std::array<std::uint16_t, (IBM_LAST_LEAD - IBM_FIRST_LEAD + 1) * 256> twins_{};
};

const IbmTwins &ibmtwins() {
    static const IbmTwins twins;
    return twins;
}

constexpr std::uint8_t USER_AREA_FIRST_LEAD = 0xF0;

// Shift-JIS bytes of one character as the PC-9801 can hold them.
std::optional<std::string> tomachine(std::string cp932) {
    if (cp932.size() != 2) return cp932;
    const auto lead = static_cast<std::uint8_t>(cp932[0]);
    if (lead < USER_AREA_FIRST_LEAD) return cp932;
    if (!isibmlead(lead)) return std::nullopt;
    const auto trail = static_cast<std::uint8_t>(cp932[1]);
    const std::uint16_t twin = ibmtwins().of(static_cast<std::uint16_t>(lead << 8 | trail));
    if (twin == 0) return std::nullopt;
    return std::string{static_cast<char>(twin >> 8), static_cast<char>(twin & 0xFF)};
}

}  // namespace

bool startspair(std::uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

bool issjislead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool issjistrail(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Each lead byte covers two JIS rows: trail bytes up to 9Eh the odd row,
// from 9Fh on the even one.
std::uint16_t sjistojis(std::uint8_t lead, std::uint8_t trail) {
    if (!issjislead(lead) || !issjistrail(trail)) return 0;
    const unsigned leadIndex = lead >= 0xE0 ? lead - 0xC1u : lead - 0x81u;
    unsigned row = leadIndex * 2 + 0x21;
    unsigned cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x7Eu;
    } else {
        cell = trail - (trail >= 0x80 ? 0x20u : 0x1Fu);
    }
    return static_cast<std::uint16_t>(row << 8 | cell);
}

std::uint16_t jistosjis(std::uint16_t jis) {
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    // Rows beyond 7Eh are the arithmetic's reach into leads F0h..FCh.
    if (row < 0x21 || row > 0x98 || cell < 0x21 || cell > 0x7E) return 0;
    const unsigned leadIndex = (row - 0x21) / 2;
    const unsigned lead = leadIndex + (leadIndex < 0x1F ? 0x81 : 0xC1);
    unsigned trail;
    if ((row - 0x21) % 2 == 1) {
        trail = cell + 0x7E;
    } else {
        trail = cell + 0x1F;
        if (trail >= 0x7F) ++trail;
    }
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

std::string kanjiutf8(std::uint8_t lead, std::uint8_t trail) {
    auto text = decodepair(lead, trail);
    return text ? *text : std::string(GETA);
}

std::string jisutf8(std::uint16_t jis) {
    const std::uint16_t sjis = jistosjis(jis);
    if (sjis == 0) return std::string(GETA);
    return kanjiutf8(static_cast<std::uint8_t>(sjis >> 8), static_cast<std::uint8_t>(sjis & 0xFF));
}

std::string sjistoutf8(std::string_view sjis) {
    std::string out;
    for (std::size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<std::uint8_t>(sjis[i]);
        if (!startspair(b)) {
            out += glyph(b);
            ++i;
        } else if (i + 1 == sjis.size()) {
            out += '?';
            ++i;
        } else {
            const auto trail = static_cast<std::uint8_t>(sjis[i + 1]);
            out += issjislead(b) && issjistrail(trail) ? kanjiutf8(b, trail) : std::string("??");
            i += 2;
        }
    }
    return out;
}

CharConversion utf8chartosjis(std::string_view utf8) {
    const auto decoded = utf8::decodefirst(utf8);
    if (!decoded) return {std::nullopt, utf8.empty() ? 0u : 1u};
    const std::string_view character = utf8.substr(0, decoded->length);
    if (decoded->codepoint < 0x80) return {std::string(character), decoded->length};
    auto cp932 = encodecp932(decoded->codepoint);
    if (!cp932) return {std::nullopt, decoded->length};
    return {tomachine(std::move(*cp932)), decoded->length};
}

std::optional<std::string> utf8tosjis(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        auto one = utf8chartosjis(utf8);
        if (!one.sjis) return std::nullopt;
        out += *one.sjis;
        utf8.remove_prefix(one.consumed);
    }
    return out;
}

TextConversion utf8texttosjis(std::string_view utf8) {
    TextConversion out;
    while (!utf8.empty()) {
        const auto one = utf8chartosjis(utf8);
        if (one.sjis) {
            out.text += *one.sjis;
        } else {
            out.text += "\x81\xAC";
            ++out.unconverted;
        }
        utf8.remove_prefix(one.consumed);
    }
    return out;
}

TextConversion sjistexttoutf8(std::string_view sjis) {
    TextConversion out;
    for (std::size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<std::uint8_t>(sjis[i]);
        std::optional<std::string> character;
        if (b < 0x80) {
            character = std::string(1, static_cast<char>(b));
        } else if (startspair(b) && i + 1 < sjis.size() && sjis[i + 1] != '\n') {
            // As the editor scans a line, so that each stand-in takes the
            // columns its code took. A line end is no part of a line: after
            // a lead byte cut at the margin it still ends the line.
            character = decodepair(b, static_cast<std::uint8_t>(sjis[++i]));
        } else {
            character = decodebyte(b);
        }
        if (!character) ++out.unconverted;
        out.text += character ? *character : std::string(GETA);
        ++i;
    }
    return out;
}

bool looksutf8notsjis(std::string_view text) {
    bool multibyte = false;
    for (std::string_view rest = text; !rest.empty();) {
        const auto one = utf8::decodefirst(rest);
        if (!one) return false;
        multibyte = multibyte || one->length > 1;
        rest.remove_prefix(one->length);
    }
    if (!multibyte) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (!startspair(b)) continue;
        if (i + 1 == text.size() || !decodepair(b, static_cast<std::uint8_t>(text[i + 1]))) return true;
        ++i;
    }
    return false;
}

std::string filenametohost(std::string_view sjis) {
    std::string out;
    for (std::size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<std::uint8_t>(sjis[i]);
        if (i + 1 < sjis.size()) {
            if (auto pair = decodepair(b, static_cast<std::uint8_t>(sjis[i + 1]))) {
                out += *pair;
                i += 2;
                continue;
            }
        }
        auto single = decodebyte(b);
        out += single ? *single : std::string(1, static_cast<char>(b));
        ++i;
    }
    return out;
}

std::string filenamefromhost(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const auto one = utf8chartosjis(utf8);
        out += one.sjis ? *one.sjis : std::string(utf8.substr(0, one.consumed));
        utf8.remove_prefix(one.consumed);
    }
    return out;
}

}  // namespace charset
