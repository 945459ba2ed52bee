#include "sheet/undo.h"

#include "core/ends.h"
#include "core/state.h"
#include "platform/pc98.h"
#include "sheet/sheet.h"

#include <cstring>
#include <utility>

namespace {

enum class Copy { IntoSnapshot, IntoSheet };

// Line first + i of the Sheet and buffer i of the snapshot, for the whole range.
void copylines(std::uint8_t *const rows[], std::int16_t first, std::int16_t last, Copy direction) {
    for (std::int16_t i = 0; i <= last - first; i++) {
        std::uint8_t *line = ed.sheet + (first + i) * ed.sheetWidth;
        if (direction == Copy::IntoSnapshot)
            std::memcpy(rows[i], line, ed.sheetWidth);
        else
            std::memcpy(line, rows[i], ed.sheetWidth);
    }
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
        copylines(ed.undoRows, firstLine, lastLine, Copy::IntoSnapshot);
        ed.undoFirstLine = firstLine;
        ed.undoLastLine = lastLine;
        ed.undoFirstLine2 = -1;
    } else {
        copylines(ed.undoRows2, firstLine, lastLine, Copy::IntoSnapshot);
        ed.undoFirstLine2 = firstLine;
        ed.undoLastLine2 = lastLine;
    }
}

void undoclear() {
    ed.undoFirstLine2 = -1;
    ed.undoFirstLine = -1;
}

void undo() {
    // B first, so that A's copies win where the two ranges overlap.
    if (ed.undoFirstLine2 != -1) copylines(ed.undoRows2, ed.undoFirstLine2, ed.undoLastLine2, Copy::IntoSheet);
    if (ed.undoFirstLine != -1) copylines(ed.undoRows, ed.undoFirstLine, ed.undoLastLine, Copy::IntoSheet);
    // Restored lines may differ from what was last saved, so the drawing
    // counts as changed: quitting asks, and a signal rescues it.
    if (ed.undoFirstLine != -1 || ed.undoFirstLine2 != -1) ed.modified = 1;
    redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
}
