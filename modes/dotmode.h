// Dot mode and the palette selection it shares with line mode.
#pragma once
#include <cstdint>
#include <span>

#include "core/state.h"

EditorMode dotmode();
void dotdrag(std::int16_t x, std::int16_t y);
// currentChar <- the selected cell of the selected page.
void takecurrentchar();
// '0'..'9': '1' selects cell 0, '0' cell 9.
void selectcell(std::uint8_t key);
// The character at a cell of the drawing area becomes the current character,
// as if chosen from the palette: the page's cell that holds it is selected,
// and when none does the palette shows it on a place of its own. Nothing
// happens off the Sheet's cells.
void pickchar(std::int16_t x, std::int16_t y);
// 'N' to the next non-empty page, any other key to the previous one.
void steppage(std::uint8_t key);
enum LinePhase : int;

// What a drawing mode's command works on: the command key and the cell it
// came from, the mode to go on in, and line mode's phase.
struct ModeRun {
    std::uint8_t key;
    std::int16_t x, y;
    EditorMode next;
    LinePhase phase;
};
using ModeCommand = void (*)(ModeRun &);
// One line of a mode's keys: a command key and what it does, as the menu's
// items are.
struct ModeKey {
    std::uint8_t key;
    ModeCommand command;
};

// The next command of a drawing mode, carried out: the console cursor put back
// on the pointer cell first (without a mouse it is the pointer, and what the
// last command wrote may have moved it), then getcommand on the edit table;
// the key is looked up in the mode's own keys, then in the keys both modes
// share (scrolling, palette pages and cells, redraw, undo). A key found in
// neither does nothing.
void modekey(std::span<const ModeKey> keys, ModeRun &run);
