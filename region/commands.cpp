#include "region/region.h"

#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "widgets/menubar.h"
#include "screen/frame.h"
#include "sheet/sheetmodel.h"

#include <cstring>

namespace {

// Where the compass mark's preview starts.
constexpr std::int16_t MARK_COL = 40, MARK_ROW = 2;
constexpr BlockShape MARK_SHAPE = {4, 6};

// The menu bar gives way to the whole Sheet area and the command's name.
void beginregion(const char *name) {
    menuclose();
    dispmode(name);
}

}  // namespace

void cmdcut() {
    beginregion(MSG_MODE_CUT);
    std::int16_t x1, y1, x2, y2;
    if (pickrect(x1, y1, x2, y2) == PICK_CHOSEN) copyrect(x1, y1, x2, y2, true);
}

void cmdmove() {
    beginregion(MSG_MODE_MOVE);
    std::int16_t x1, y1, x2, y2;
    if (pickrect(x1, y1, x2, y2) != PICK_CHOSEN) return;
    // The cut fills snapshot A and the placement B, so one undo takes back
    // both, also where they overlap; a placement given up keeps the cut. The
    // two halves are one step of the history.
    SheetStep step;
    copyrect(x1, y1, x2, y2, true);
    placeblock(ed.clipBuffer, clipshape(), x1, y1, UNDO_SECOND);
}

void cmdpaste() {
    beginregion(MSG_MODE_PASTE);
    placeclipboard();
}

void northmark() {
    std::memcpy(ed.clipBuffer, MSG_COMPASS_MARK, MARK_SHAPE.rows * MARK_SHAPE.cols);
    ed.clipRows = MARK_SHAPE.rows;
    ed.clipCols = MARK_SHAPE.cols;
    placeblock(ed.clipBuffer, MARK_SHAPE, MARK_COL, MARK_ROW, UNDO_FIRST);
}
