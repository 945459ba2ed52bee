#include <array>

#include "platform/charset.h"

namespace charset {

namespace {

// What the PC-9801 ANK character ROM draws for each single-byte code, read
// from public bitmap dumps of the PC-9801/PC-9821 8 x 16 ANK font, as the
// nearest Unicode character that a terminal draws one column wide.
// - 01h..1Bh: the ROM's two-letter control pictures become U+2401..U+241B
//   (neutral width); 1Ch..1Fh its arrows, in their half-width forms.
// - 5Ch and 7Eh: the ROM draws yen and overline, but Shift-JIS text on
//   today's systems means backslash and tilde by them, so they stay ASCII.
// - 80h..9Fh and E0h..F0h: box drawing, blocks and symbols. These are
//   ambiguous-width in Unicode and have no narrow forms; terminals that draw
//   them two columns wide need the terminal host's substitutes.
// - F1h..F7h: the ROM has 円 年 月 日 時 分 秒 in one cell each, which every
//   terminal draws two columns wide; they become ¥ Y M D h m s (date letters
//   in upper case, time letters in lower case, as in "YYYY-MM-DD hh:mm:ss").
// - 00h, 7Fh, A0h and the empty ROM cells F8h..FBh, FDh..FFh are blank.
constexpr std::array<std::string_view, 256> GLYPHS = {
    " ", "␁", "␂",  "␃", "␄", "␅", "␆", "␇", "␈", "␉", "␊", "␋", "␌",  "␍", "␎", "␏",  // 0x
    "␐", "␑", "␒",  "␓", "␔", "␕", "␖", "␗", "␘", "␙", "␚", "␛", "￫",  "￩", "￪", "￬",  // 1x
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",",  "-", ".", "/",  // 2x
    "0", "1", "2",  "3", "4", "5", "6", "7", "8", "9", ":", ";", "<",  "=", ">", "?",  // 3x
    "@", "A", "B",  "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",  "M", "N", "O",  // 4x
    "P", "Q", "R",  "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 5x
    "`", "a", "b",  "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",  "m", "n", "o",  // 6x
    "p", "q", "r",  "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}", "~", " ",  // 7x
    "▁", "▂", "▃",  "▄", "▅", "▆", "▇", "█", "▏", "▎", "▍", "▌", "▋",  "▊", "▉", "┼",  // 8x
    "┴", "┬", "┤",  "├", "▔", "─", "│", "▕", "┌", "┐", "└", "┘", "╭",  "╮", "╰", "╯",  // 9x
    " ", "｡", "｢",  "｣", "､", "･", "ｦ", "ｧ", "ｨ", "ｩ", "ｪ", "ｫ", "ｬ",  "ｭ", "ｮ", "ｯ",  // Ax
    "ｰ", "ｱ", "ｲ",  "ｳ", "ｴ", "ｵ", "ｶ", "ｷ", "ｸ", "ｹ", "ｺ", "ｻ", "ｼ",  "ｽ", "ｾ", "ｿ",  // Bx
    "ﾀ", "ﾁ", "ﾂ",  "ﾃ", "ﾄ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾋ", "ﾌ",  "ﾍ", "ﾎ", "ﾏ",  // Cx
    "ﾐ", "ﾑ", "ﾒ",  "ﾓ", "ﾔ", "ﾕ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ",  "ﾝ", "ﾞ", "ﾟ",  // Dx
    "═", "╞", "╪",  "╡", "◢", "◣", "◥", "◤", "♠", "♥", "♦", "♣", "●",  "○", "╱", "╲",  // Ex
    "╳", "¥", "Y",  "M", "D", "h", "m", "s", " ", " ", " ", " ", "\\", " ", " ", " ",  // Fx
};

}  // namespace

std::string_view glyph(std::uint8_t code) { return GLYPHS[code]; }

}  // namespace charset
