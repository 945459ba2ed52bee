// Character sets of the PC-9801 as the hosts and the dumps need them:
// Shift-JIS <-> JIS X 0208 by the published arithmetic, Shift-JIS <-> Unicode
// as iconv's CP932 converts it (cp932table.h) with the PC-9801's code choices,
// and one table giving every single-byte code a visible glyph one column wide.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace charset {

bool issjislead(std::uint8_t b);   // 81h..9Fh, E0h..FCh
bool issjistrail(std::uint8_t b);  // 40h..7Eh, 80h..FCh
// The editor's scan of Shift-JIS text: 80h..9Fh and E0h..FFh take the next
// byte with them, whether or not the two make a valid code.
bool startspair(std::uint8_t b);

// 0 when the pair is no valid Shift-JIS code.
std::uint16_t sjistojis(std::uint8_t lead, std::uint8_t trail);
// 0 when the JIS code has no Shift-JIS form.
std::uint16_t jistosjis(std::uint16_t jis);

// The glyph (UTF-8, one terminal column) of a single-byte code as the PC-9801
// shows it in one cell. Never a control character.
std::string_view glyph(std::uint8_t code);

// The character of a double-byte code as UTF-8; U+3013 (〓) for codes with no
// Unicode character.
std::string kanjiutf8(std::uint8_t lead, std::uint8_t trail);
std::string jisutf8(std::uint16_t jis);

// Shift-JIS text to UTF-8, scanning pairs from the start as the editor does:
// a byte 80h..9Fh or E0h..FFh starts a pair; a pair that is no valid Shift-JIS
// becomes "??"; a lone lead byte at the end "?"; single bytes via glyph().
std::string sjistoutf8(std::string_view sjis);

// UTF-8 to Shift-JIS: a double-byte character as its two bytes, half-width
// katakana as one byte, ASCII as itself. nullopt when some character cannot be
// held (or the UTF-8 is malformed).
std::optional<std::string> utf8tosjis(std::string_view utf8);
// One character: the Shift-JIS bytes of the first UTF-8 character of `utf8`
// and how many UTF-8 bytes it took; nullopt bytes when it cannot be held.
struct CharConversion {
    std::optional<std::string> sjis;
    std::size_t consumed = 0;
};
CharConversion utf8chartosjis(std::string_view utf8);

// The text of a file kept as UTF-8 on the host, line ends and control bytes
// untouched. A character with no Shift-JIS form (or a byte of no UTF-8
// character) becomes 〓 (81h ACh); a Shift-JIS code with no character becomes
// U+3013 (〓). `unconverted` counts those stand-ins.
struct TextConversion {
    std::string text;
    std::size_t unconverted = 0;
};
TextConversion utf8texttosjis(std::string_view utf8);
TextConversion sjistexttoutf8(std::string_view sjis);
// True for text that is well-formed UTF-8 with at least one multi-byte
// character and, read as Shift-JIS the way the editor scans a line, holds a
// pair with no character: a UTF-8 file loaded as Shift-JIS by mistake.
bool looksutf8notsjis(std::string_view text);

// File names: Shift-JIS inside the editor, UTF-8 on the host (bytes that do
// not convert pass through as they are).
std::string filenametohost(std::string_view sjis);
std::string filenamefromhost(std::string_view utf8);

}  // namespace charset
