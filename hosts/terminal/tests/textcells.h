// Cells written straight into the text planes in the layout the console
// leaves them, for the tests, benchmark and fuzz target that drive the
// composer and the renderer without an editor.
#pragma once
#include <cstdint>

#include "platform/charset.h"
#include "platform/textscreen.h"

namespace terminal::termtest {

inline void putcode(TextScreen &text, int col, int row, std::uint8_t code, std::uint8_t attr) {
    int off = TextScreen::offset(col, row);
    text.codes[off] = code;
    text.codes[off + 1] = 0;
    text.attrs[off] = attr;
}

// A double-byte character over the cell and the next, as putkanji writes it.
inline void putpair(TextScreen &text, int col, int row, std::uint8_t lead, std::uint8_t trail, std::uint8_t attr) {
    std::uint16_t jis = charset::sjistojis(lead, trail);
    int off = TextScreen::offset(col, row);
    text.codes[off] = text.codes[off + 2] = std::uint8_t((jis >> 8) - 0x20);
    text.codes[off + 1] = std::uint8_t(jis);
    text.codes[off + 3] = std::uint8_t(jis + 0x80);
    text.attrs[off] = text.attrs[off + 2] = attr;
}

}  // namespace terminal::termtest
