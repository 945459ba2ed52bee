#include "sheet/undo.h"

#include "core/ends.h"
#include "core/state.h"
#include "platform/pc98.h"
#include "screen/cells.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"

#include <cstring>
#include <utility>

namespace {

void copyintosnapshot(std::uint8_t *const rows[], std::int16_t first, std::int16_t last) {
    for (std::int16_t i = 0; i <= last - first; i++) std::memcpy(rows[i], sheetlinebytes(first + i), ed.sheetWidth);
}

void restoresnapshot(std::uint8_t *const rows[], std::int16_t first, std::int16_t last) {
    for (std::int16_t i = 0; i <= last - first; i++) sheetsetline(first + i, rows[i]);
}

// The view moves only when the first changed line is not shown, and only as
// far as needed: onto the top row from above, onto the bottom row from below.
void showstep(SheetLines changed) {
    const int top = ed.topLineOffset + 1, bottom = ed.topLineOffset + ed.statusRow - 1;
    if (changed.any() && (changed.first < top || changed.first > bottom)) {
        ed.topLineOffset =
            static_cast<std::int16_t>(changed.first < top ? changed.first - 1 : changed.first - (ed.statusRow - 1));
        sheetforgetchanges();
        redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
        dispruler();
    } else {
        showsheetchanges();
    }
}

void takestep(bool (*step)(SheetLines &)) {
    SheetLines changed;
    if (step(changed))
        showstep(changed);
    else
        ringbell();
}

}  // namespace

void undosave(std::int16_t firstLine, std::int16_t lastLine, UndoSlot slot) {
    if (lastLine < firstLine) std::swap(firstLine, lastLine);
    // The editor's own callers never ask for this; a range outside the Sheet or
    // beyond the buffers means the program itself went wrong.
    if (firstLine < 0 || lastLine > ed.sheetLines - 1 || lastLine - firstLine >= UNDO_ROWS) {
        conprintf("logical error! in undosave l1 = %d,l2 = %d\r\n", firstLine, lastLine);
        abortprogram(1);
    }
    if (slot == UNDO_FIRST) {
        copyintosnapshot(ed.undoRows, firstLine, lastLine);
        ed.undoFirstLine = firstLine;
        ed.undoLastLine = lastLine;
        ed.undoFirstLine2 = -1;
    } else {
        copyintosnapshot(ed.undoRows2, firstLine, lastLine);
        ed.undoFirstLine2 = firstLine;
        ed.undoLastLine2 = lastLine;
    }
}

void undoclear() {
    ed.undoFirstLine2 = -1;
    ed.undoFirstLine = -1;
}

void undo() {
    {
        // The restore is a change like any other: a step of its own, which
        // Ctrl+Z takes back.
        SheetStep step;
        // B first, so that A's copies win where the two ranges overlap.
        if (ed.undoFirstLine2 != -1) restoresnapshot(ed.undoRows2, ed.undoFirstLine2, ed.undoLastLine2);
        if (ed.undoFirstLine != -1) restoresnapshot(ed.undoRows, ed.undoFirstLine, ed.undoLastLine);
    }
    sheetforgetchanges();
    redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
}

void undostep() { takestep(sheetundo); }

void redostep() { takestep(sheetredo); }
