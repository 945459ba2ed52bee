/*
 * Draws eight labels in a box ending on the status row, supplies zone keys from them, and on
 * closing clears and redraws the covered rows.
 */
#include "widgets/menubar.h"

#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "screen/cells.h"
#include "screen/frame.h"
#include "screen/statusrow.h"
#include "sheet/sheet.h"

void menubar(const char *const labels[8]) {
    dispcursor(CURSOR_SUSPEND);
    for (int row = ed.statusRow - 2; row <= 24; row++) clrrow(row);
    // The black band removes the button frames of the status row.
    gfx_setcolour(0);
    gfx_rectangle(GFX_FILLED, 4, STATUS_FRAME_TOP, 640, STATUS_FRAME_BOTTOM);
    drawbox(0, ed.statusRow - 2, 79, ed.statusRow, ed.attrMenu, false);
    promptstart();
    // 3 + 8 * 9 + 3 = 78 columns, which fills the box between its sides at columns 0 and 79.
    conprintf("   ");
    for (int i = 0; i < 8; i++) {
        // An empty slot still takes nine blanks, so later labels keep their columns.
        if (labels[i][0] == '*')
            conprintf("         ");
        else
            conprintf("%9s", labels[i]);
    }
    conprintf("   ");
    dispcursor(CURSOR_RESUME);
}

void menukeys(const char *const labels[8]) {
    for (int zone = 1; zone <= 7; zone++) menuZones[zone].key = static_cast<std::uint8_t>(labels[zone - 1][0]);
}

void menuclose() {
    for (int row = ed.statusRow - 2; row <= ed.statusRow; row++) clrrow(row);
    pointeroffstatus();
    dispstatus();
    dispruler();
    redrawrows(ed.statusRow - 2, ed.statusRow - 1);
}
