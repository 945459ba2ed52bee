// The whole Sheet as a picture: its lines as the editor draws them in the
// drawing area, with no title, status row, ruler or frames around them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/picture/screenimage.h"

namespace picture {

// The first `shownLines` of `lines` (Shift-JIS, one byte a cell, all of one
// width), 8 x 16 dots a cell, in the attribute `attr` on black. As in the
// drawing area, a byte that starts a pair is drawn with the byte after it,
// also when that is the first byte of the next line (its right half then
// falls beside the Sheet and is cut off).
Image rendersheet(const std::vector<std::string> &lines, int shownLines, std::uint8_t attr, const ScreenFont &font);

}  // namespace picture
