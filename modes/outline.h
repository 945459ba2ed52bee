// The outline of a box between two corner cells, drawn with one character:
// with a ruled line of the Shift-JIS set a proper box of its weight, with any
// other character an outline of that character. A double-byte outline falls
// on even cell steps from its left edge and keeps its right half on the
// Sheet's columns.
#pragma once
#include <cstdint>

struct OutlineCell {
    std::int16_t x, y;
    std::uint8_t first, second;  // second 0x20 for a single byte
};

struct Outline {
    // Two rows of the widest Sheet and two columns of the screen's rows.
    OutlineCell cells[2 * 80 + 2 * 25];
    int count;
};

// The corners in any order; columns beyond a Sheet of `width` columns are
// taken back onto it. Each cell once, the top row first, then the sides row by
// row, then the bottom row.
void boxoutline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t first,
                std::uint8_t second, int width, Outline &out);
