// The pixels of one 8 x 16 text cell: one byte per pixel row, the top row
// first, bit 7 the leftmost pixel.
#pragma once
#include <array>
#include <cstdint>

#include "platform/textscreen.h"

namespace picture {

using CellGlyph = std::array<std::uint8_t, CELL_HEIGHT>;

// The PC-9801 single-byte codes that the bitmap fonts have no glyph for (the
// control pictures and arrows 01h..1Fh, the graphic characters 80h..9Fh and
// E0h..F7h), drawn from a table of our own. Every other code is blank here.
CellGlyph drawnglyph(std::uint8_t code);

}  // namespace picture
