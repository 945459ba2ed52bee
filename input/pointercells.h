// The pointer cell as the readers work it out: stepped with the cursor keys
// within 0 and the reader's own last column and row (a driver position in
// pixels gives its cell with pixelcol and pixelrow of the machine).
#pragma once
#include <algorithm>
#include <cstdint>

#include "core/keys.h"

// Steps (col, row) for KEY_RIGHT, KEY_LEFT, KEY_UP or KEY_DOWN and returns
// true; any other key changes nothing and returns false.
inline bool cursorstep(std::uint8_t key, std::int16_t &col, std::int16_t &row, std::int16_t lastCol,
                       std::int16_t lastRow) {
    switch (key) {
    case KEY_RIGHT: col = std::min<std::int16_t>(col + 1, lastCol); return true;
    case KEY_LEFT: col = std::max<std::int16_t>(col - 1, 0); return true;
    case KEY_UP: row = std::max<std::int16_t>(row - 1, 0); return true;
    case KEY_DOWN: row = std::min<std::int16_t>(row + 1, lastRow); return true;
    default: return false;
    }
}
