/*
 * Fills both text planes with blank cells, and classifies a cell from its own two bytes and its
 * right neighbour's.
 */
#include "platform/textscreen.h"

void TextScreen::powerOn() {
    for (int i = 0; i < PLANE_BYTES; i += 2) {
        codes[i] = 0x20;
        codes[i + 1] = 0x00;
        attrs[i] = POWER_ON_ATTR;
        attrs[i + 1] = 0x00;
    }
}

CodeCell TextScreen::codeCell(int col, int row) const {
    const std::uint8_t *cell = codes + offset(col, row);
    if (cell[1] == 0) return {CodeKind::Single, cell[0], 0};
    bool leftHalf = !(cell[1] & RIGHT_HALF_BIT);
    if (leftHalf && col + 1 < COLS && cell[2] == cell[0] && cell[3] == (cell[1] | RIGHT_HALF_BIT)) {
        return {CodeKind::Pair, 0, halfjis(cell[0], cell[1])};
    }
    // A right half asked for by itself also ends here, even when its left half is in place.
    return {CodeKind::Half, 0, 0};
}
