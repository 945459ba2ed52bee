#include "screen/cells.h"

#include "core/bytes.h"
#include "core/state.h"
#include "platform/charset.h"
#include "platform/pc98.h"

#include <algorithm>
#include <utility>

namespace {

enum : std::uint8_t {
    BOX_SQUARE_TOP_LEFT = 0x98,
    BOX_ROUND_TOP_LEFT = 0x9C,
    BOX_HORIZONTAL = 0x95,
    BOX_VERTICAL = 0x96,
};

int celloffset(int x, int y) { return TextScreen::offset(x, y); }

// The cell writers own the two planes and nothing beyond them: a cell off the
// screen is not written, whoever asks.
bool onscreen(int x, int y) { return x >= 0 && x < TextScreen::COLS && y >= 0 && y < TextScreen::ROWS; }

}  // namespace

void putcell(std::uint8_t code, std::uint8_t attr, int x, int y) {
    if (!onscreen(x, y)) return;
    int offset = celloffset(x, y);
    ed.textVramCodes[offset] = code;
    ed.textVramCodes[offset + 1] = 0x00;
    ed.textVramAttrs[offset] = attr;
}

void putkanji(std::uint8_t first, std::uint8_t second, std::uint8_t attr, int x, int y) {
    // The right half may be the first cell of the next row, as in text memory,
    // but not a cell past the last one.
    if (!onscreen(x, y) || (x == TextScreen::COLS - 1 && y == TextScreen::ROWS - 1)) return;
    std::uint16_t jis = charset::sjistojis(first, second);
    std::uint8_t j1 = jis >> 8, j2 = jis & 0xFF;
    int offset = celloffset(x, y);
    // An invalid pair converts to 0 and so shows as E0h 00h / E0h 80h, as the
    // byte arithmetic wraps.
    ed.textVramCodes[offset] = static_cast<std::uint8_t>(j1 - 0x20);
    ed.textVramCodes[offset + 1] = j2;
    ed.textVramCodes[offset + 2] = static_cast<std::uint8_t>(j1 - 0x20);
    ed.textVramCodes[offset + 3] = static_cast<std::uint8_t>(j2 + 0x80);
    ed.textVramAttrs[offset] = attr;
    ed.textVramAttrs[offset + 2] = attr;
}

void clrrow(int y) {
    if (!onscreen(0, y)) return;
    for (int x = 0; x < TextScreen::COLS; x++) {
        int offset = celloffset(x, y);
        ed.textVramCodes[offset] = 0x20;
        ed.textVramCodes[offset + 1] = 0x00;
    }
}

void markrect(int x1, int y1, int x2, int y2, std::uint8_t attr) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, TextScreen::COLS - 1);
    y2 = std::min(y2, TextScreen::ROWS - 1);
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) ed.textVramAttrs[celloffset(x, y)] = attr;
}

void drawbox(int x1, int y1, int x2, int y2, std::uint8_t attr, bool square) {
    std::uint8_t corner = square ? BOX_SQUARE_TOP_LEFT : BOX_ROUND_TOP_LEFT;
    putcell(corner, attr, x1, y1);
    putcell(corner + 1, attr, x2, y1);
    putcell(corner + 2, attr, x1, y2);
    putcell(corner + 3, attr, x2, y2);
    for (int y = y1 + 1; y < y2; y++) {
        putcell(BOX_VERTICAL, attr, x1, y);
        putcell(BOX_VERTICAL, attr, x2, y);
    }
    for (int x = x1 + 1; x < x2; x++) {
        putcell(BOX_HORIZONTAL, attr, x, y1);
        putcell(BOX_HORIZONTAL, attr, x, y2);
    }
}

void consolegoto(int col, int row) { conprintf("%c[%2d;%2dH", 27, row + 1, col + 1); }

void textcolour(int colour) { conprintf("\x1b[3%cm", '0' + colour); }

void reversecolour(int colour) { conprintf("\x1b[4%cm", '0' + colour); }

void putcharcell(std::uint8_t first, std::uint8_t second, std::uint8_t attr, int x, int y) {
    if (isdoublebytecell(second))
        putkanji(first, second, attr, x, y);
    else
        putcell(first, attr, x, y);
}

void dispstr(const char *s) {
    for (; *s; s++) dos_directconsole(static_cast<std::uint8_t>(*s));
}

void dispspace(int n) {
    for (int i = 0; i < n; i++) dos_directconsole(0x20);
}

void ringbell() { dos_directconsole(0x07); }

void waitloop(int units) {
    // The busy loop counted to 100 x units as a signed 16-bit value, so more
    // than 327 units wrapped to a shorter wait or none.
    std::int16_t steps = static_cast<std::int16_t>(100 * units);
    if (steps > 0) dos_waitunits(steps / 100);
}
