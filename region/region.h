// Regions of the Sheet: picking a rectangle, the clipboard Block, placing a
// Block with the pointer, and the menu's Cut, Paste and Move, and the compass
// mark of dot mode. Coordinates are screen cells.
#pragma once
#include <cstdint>

#include "sheet/sheet.h"
#include "sheet/undo.h"

// The shape of a Block: `rows` rows of `cols` bytes, stored row after row.
struct BlockShape {
    std::int16_t rows, cols;
};

// What pickrect gives.
enum PickResult : int {
    PICK_CHOSEN = 0,
    PICK_CANCELLED = 9,
};

// The rectangle the user picks: the start point (x1, y1) and the end point
// (x2, y2), in no particular order.
PickResult pickrect(std::int16_t &x1, std::int16_t &y1, std::int16_t &x2, std::int16_t &y2);
// The rectangle (corners in any order) into the clipboard; a half of a
// double-byte character at either edge becomes a space. `cut` also blanks the
// rectangle on the Sheet, after an undo snapshot of its lines.
void copyrect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool cut);
// The rows of a Block at cell (x, y); rows off the Sheet's lines are skipped.
void putblock(const std::uint8_t *data, BlockShape shape, std::uint8_t attr, std::int16_t x, std::int16_t y,
              PutMode mode);
// Lets the user place a Block whose preview starts at (x, y) and follows the
// pointer; a placement takes the undo snapshot `slot` of the lines it covers.
void placeblock(const std::uint8_t *data, BlockShape shape, std::int16_t x, std::int16_t y, UndoSlot slot);

// The clipboard's Block as it is now.
BlockShape clipshape();
// The clipboard's Block placed with the pointer (nothing when it is empty).
void placeclipboard();

// The menu's commands, and dot mode's compass mark.
void cmdcut();
void cmdpaste();
void cmdmove();
void northmark();
// The paste getcommand took (KEY_PASTE) becomes the clipboard's Block, its
// lines the rows, and is placed as cmdpaste places the clipboard. Dot mode
// and line mode, whose mode names the caller shows again afterwards.
void placepaste();
// Ctrl+C: the clipboard's Block, or with an empty clipboard the drawing's used
// lines, to the desktop's clipboard (clip_put), each row without its trailing
// spaces and ending in LF; the message row says what went.
void copyout();
