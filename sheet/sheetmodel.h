// The Sheet model: the one owner of the Sheet's bytes, its extent, the record
// of the cells that changed and the history of its changes. Every change to
// the Sheet goes through the writers here, which keep double-byte characters
// whole; nothing else stores a Sheet byte or the extent, and `modified` is set
// here alone. The model draws nothing: the screen redraws what it reports
// changed (showsheetchanges in sheet.h).
//
// Coordinates are Sheet lines (0 .. sheetLines - 1) and columns
// (0 .. sheetWidth - 1). A writer refuses cells off the Sheet and cuts a
// string at the right margin.
#pragma once
#include <cstdint>

#include "core/bytes.h"

// A range of Sheet lines; first > last when it holds none.
struct SheetLines {
    int first, last;
    bool any() const { return first <= last; }
};

// Reading. Off the Sheet a byte reads as a space.
std::uint8_t sheetbyte(int line, int col);
// The sheetWidth bytes of a line that exists.
const std::uint8_t *sheetlinebytes(int line);
// The class of the byte at a cell, read from the first cell of its line.
ByteClass sheetclass(int line, int col);

// The cells a write over cells first..last of a line cuts in half: the other
// halves of the double-byte characters at either end (-1 where it cuts none).
// The writers make spaces of them; a preview shows them blank.
struct SheetCuts {
    int left, right;
};
SheetCuts sheetcuts(int line, int first, int last);

// Writing. Each writer first repairs what it cuts: the other half of a
// double-byte character it covers becomes a space. A character or a pair
// raises the extent to its cell; a string does not.
void sheetputcell(int line, int col, std::uint8_t code);
void sheetputkanji(int line, int col, std::uint8_t first, std::uint8_t second);
// A palette cell: a pair or a single byte followed by a space.
void sheetputchar(int line, int col, std::uint8_t first, std::uint8_t second);
// `len` bytes into one line; a pair is stored whole or not at all, so a lead
// byte that ends the (cut) string keeps the old byte of its cell.
void sheetputstr(int line, int col, const std::uint8_t *data, int len);
// A Block of `rows` rows of `cols` bytes, row after row: each row as
// sheetputstr, rows off the Sheet skipped; the extent is raised to the last cell
// of its bottom row, and to the whole Sheet when it reaches past the last line.
void sheetputblock(int line, int col, const std::uint8_t *data, int rows, int cols);
// A whole line as given, with no repair: a line put back as it was. The extent
// is raised to its last character when that lies beyond it.
void sheetsetline(int line, const std::uint8_t *bytes);
// The start: every byte a space, nothing used, nothing changed, a new history.
void sheetclear();
// A line of a file being loaded: its first sheetWidth bytes, spaces after them.
// False when more than spaces lay past the margin, or the line is off the Sheet.
bool sheetloadline(int line, const char *text, int len);
// The end of a load of `lines` lines: the lines after them blank, the extent
// to the end of the last one, the screen record and the history started anew.
void sheetloaded(int lines);

// The cells changed since the record was last emptied, per line: first > last
// when the line has none. Written cells count even when they got their own byte
// again, so that they are shown in the Sheet's colour.
struct CellSpan {
    int first, last;
};
CellSpan sheetchangedcells(int line);
// The lines with changed cells lie in this range.
SheetLines sheetchangedlines();
void sheetforgetchanges();

// Steps. Every change belongs to one step; a write while no step is open is a
// step of its own. Nested begins and ends join the outermost step, whose end
// records what it changed. A step that changed no byte and no extent is not
// recorded and leaves the redo steps. While a step is open and has written,
// `modified` is 1.
void sheetbeginstep();
void sheetendstep();
// True while a step is being made (between its begin and its end).
bool sheetstepopen();
class SheetStep {
public:
    SheetStep() { sheetbeginstep(); }
    ~SheetStep() { sheetendstep(); }
    SheetStep(const SheetStep &) = delete;
    SheetStep &operator=(const SheetStep &) = delete;
};

// Undo and redo of one step: the Sheet and the extent as before (after) it,
// `changed` the lines it changed (none for a step of the extent alone). False
// when there was no step to take (or a step is open).
bool sheetundo(SheetLines &changed);
bool sheetredo(SheetLines &changed);
// A save: the drawing at this position is the saved one.
void sheetmarksaved();
// Start-up and loading: no steps, the saved drawing here, `modified` 0.
void sheetnewhistory();
