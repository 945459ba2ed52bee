// The flood fill on the Sheet's cells: the area of cells connected up, down,
// left and right that hold the same character as a start cell, a double-byte
// character being one cell of two columns; the Sheet's edges are its borders.
// Works on the bytes alone, in time and room bounded by the Sheet's size.
#pragma once
#include <cstdint>

#include "core/state.h"

struct FillArea {
    // 1 for each column of each cell of the area, at line * width + column.
    std::uint8_t marks[SHEET_BYTES];
    int cells;  // the cells of the area
};

// The area of the cell at (line, col) of a Sheet of `lines` lines of `width`
// bytes; a column on the second half of a double-byte character stands for
// the character. A cell off the Sheet gives an empty area.
void fillarea(const std::uint8_t *sheet, int width, int lines, int line, int col, FillArea &area);
// The line `line` of `width` bytes as a fill of its marked columns with the
// character (first, second) leaves it, into `out`: a single-byte character in
// every marked column; a double-byte character from the left of each run of
// marked columns, a space where a single column remains.
void filledline(const std::uint8_t *line, const std::uint8_t *marks, int width, std::uint8_t first, std::uint8_t second,
                std::uint8_t *out);
