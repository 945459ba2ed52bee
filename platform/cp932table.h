// CP932 as the C library's iconv converts it, one character at a time, in
// tables that tools/gen-cp932.py wrote from iconv's own answers (a test holds
// them to iconv): the conversions need no iconv, and so the terminal editor
// no C library conversion modules.
#pragma once
#include <cstddef>
#include <cstdint>

namespace cp932 {

// A byte or a pair that gives no character.
inline constexpr char16_t NONE = 0xFFFF;
// The character of each byte alone (a lead byte alone gives none).
extern const char16_t SINGLE[256];

// The lead bytes 81h..9Fh and E0h..FCh; the trail bytes 40h..FCh (7Fh gives none).
inline constexpr int LEAD_COUNT = 60, TRAIL_COUNT = 189, FIRST_TRAIL = 0x40;
extern const char16_t DOUBLE[LEAD_COUNT][TRAIL_COUNT];

// The code of each character of the BMP that has one, by character: under
// 100h one byte, else a lead and a trail byte. DROPPED: the character is
// converted to nothing.
inline constexpr std::uint16_t DROPPED = 0xFFFF;
struct Encoding {
    char16_t character;
    std::uint16_t code;
};
extern const std::size_t ENCODING_COUNT;
extern const Encoding ENCODINGS[];
// Past the BMP, the characters converted to nothing; the others have no code.
extern const char32_t DROPPED_FIRST, DROPPED_LAST;

}  // namespace cp932
