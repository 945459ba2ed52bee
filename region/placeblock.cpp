#include "region/region.h"

#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "screen/frame.h"

#include <algorithm>

namespace {

void redrawarea() { redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1)); }

// The preview shown at (x, y) covers rows y .. y + rows - 1; redrawing them
// from the Sheet removes it.
void removepreview(BlockShape shape, std::int16_t y) { redrawrows(y, static_cast<std::int16_t>(y + shape.rows)); }

// The Block placed at (x, y) raises the extent to the last cell it covers in
// its bottom line, at most the last column; one that reaches past the last
// line makes the whole Sheet used.
void raiseblockextent(BlockShape shape, std::int16_t x, std::int16_t y) {
    const int width = ed.sheetWidth;
    const int bottom = y + shape.rows - 1 + ed.topLineOffset;
    const int last = bottom * width + std::min(x + shape.cols - 1, width - 1);
    // An empty Sheet has its extent at 0 with no line used: a Block whose last
    // cell is the first cell must still count, or saving would drop it.
    if (last <= ed.sheetHighOffset && ed.sheetUsedLines != 0) return;
    if (last < ed.sheetLines * width) {
        ed.sheetHighOffset = static_cast<std::int16_t>(last);
        ed.sheetUsedLines = static_cast<std::int16_t>(bottom + 1);
    } else {
        ed.sheetHighOffset = static_cast<std::int16_t>(ed.sheetLines * width);
        ed.sheetUsedLines = ed.sheetLines;
    }
}

void place(const std::uint8_t *data, BlockShape shape, std::int16_t x, std::int16_t y, UndoSlot slot) {
    const std::int16_t first = static_cast<std::int16_t>(y + ed.topLineOffset);
    const std::int16_t last = static_cast<std::int16_t>(std::min(first + shape.rows - 1, ed.sheetLines - 1));
    // A pasted Block may cover more lines than a snapshot holds: U cannot
    // take that placement back, as it cannot take back a dot.
    if (last - first < UNDO_ROWS)
        undosave(first, last, slot);
    else
        undoclear();
    removepreview(shape, y);
    putblock(data, shape, ed.attrText, x, y, PUT_BOTH);
    raiseblockextent(shape, x, y);
    ed.modified = 1;
}

}  // namespace

void placeblock(const std::uint8_t *data, BlockShape shape, std::int16_t x, std::int16_t y, UndoSlot slot) {
    dispmessage(MSG_PICK_POSITION);
    movecursor(x, y);
    putblock(data, shape, ed.attrPreview, x, y, PUT_SCREEN);
    std::int16_t cx = x, cy = y;
    dispcursor(CURSOR_OFF);
    // A click given to the text prompt, which takes none, must not place the
    // Block before the user has seen where it goes.
    dropclicks();

    // (x, y): where the preview is shown. Resting on the title row or below
    // the drawing area scrolls one line per pass; each pass ends at an idle
    // point, so the machine paces the scrolling as it paces a held arrow.
    std::int16_t cancel, accept;
    while (pollcursor(cancel, accept, cx, cy) != 1) {
        switch (zonekey(cx, cy, regionZones)) {
        case KEY_DRAW_AREA:
            if (cx != x || cy != y) {
                removepreview(shape, y);
                putblock(data, shape, ed.attrPreview, cx, cy, PUT_SCREEN);
                x = cx;
                y = cy;
            }
            break;
        case KEY_SCROLL_DOWN:
            scrollview(KEY_SCROLL_DOWN);
            // Row 0 is no drawing row: the preview is drawn again next pass.
            y = 0;
            break;
        case KEY_SCROLL_UP:
            scrollview(KEY_SCROLL_UP);
            y = ed.statusRow;
            break;
        default:
            redrawarea();
            x = 0;
            y = 0;
            break;
        }
        pollpass();
    }
    pollpass();

    // A count of 2 or more (two clicks between two polls) is neither a confirm
    // nor a cancel: nothing is placed and the preview stays until a redraw.
    if (accept == 1) {
        if (zonekey(cx, cy, regionZones) == KEY_DRAW_AREA) {
            // The confirming click may come with a move: the preview still
            // shown belongs to the cell before.
            removepreview(shape, y);
            place(data, shape, cx, cy, slot);
        } else {
            redrawarea();
        }
    }
    if (cancel == 1) redrawarea();
    dispcursor(CURSOR_POINTER);
}

void placeclipboard() {
    if (ed.clipRows <= 0) return;
    std::int16_t x, y;
    getcursor(x, y);
    // Low on the screen the preview starts high enough for the Block to show,
    // as far as the screen has room for it.
    if (y >= ed.statusRow - 3) y = static_cast<std::int16_t>(std::max(0, ed.statusRow - 1 - ed.clipRows));
    placeblock(ed.clipBuffer, clipshape(), x, y, UNDO_FIRST);
}
