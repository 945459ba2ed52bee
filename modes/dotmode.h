// Dot mode and the palette selection it shares with line mode.
#pragma once
#include <cstdint>

#include "core/state.h"

EditorMode dotmode();
void dotdrag(std::int16_t x, std::int16_t y);
// currentChar <- the selected cell of the selected page.
void takecurrentchar();
// '0'..'9': '1' selects cell 0, '0' cell 9.
void selectcell(std::uint8_t key);
// 'N' to the next non-empty page, any other key to the previous one.
void steppage(std::uint8_t key);
// The commands dot mode and line mode share: scrolling, palette pages and
// cells, redraw and undo. False when the key is none of them.
bool modecommand(std::uint8_t key);
// The next command of a drawing mode: the console cursor put back on the
// pointer cell first (without a mouse it is the pointer, and what the last
// command wrote may have moved it), then getcommand on the edit table; the
// shared commands are carried out here and give 0, any other key is returned
// with (x, y) the cell it came from.
std::uint8_t modekey(std::int16_t &x, std::int16_t &y);
