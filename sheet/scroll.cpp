#include "sheet/sheet.h"

#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "screen/frame.h"

void scrollstep(std::uint8_t key) {
    if (key == KEY_SCROLL_DOWN)
        ed.topLineOffset++;
    else
        ed.topLineOffset--;
    if (ed.topLineOffset < -1) ed.topLineOffset = -1;
    if (ed.topLineOffset > ed.sheetLines - ed.statusRow)
        ed.topLineOffset = static_cast<std::int16_t>(ed.sheetLines - ed.statusRow);
    redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
    dispruler();
}

namespace {

// The left button alone is down with the pointer on one of the arrows of the
// edit table: the arrows are where the user holds the button, whichever table
// gave the first step.
bool heldonarrow(std::uint8_t &key) {
    std::int16_t status, count, col, row;
    mousehold('L', status, count, col, row);
    if (status != BUTTONS_LEFT) return false;
    key = zonekey(col, row, editZones);
    return key == KEY_SCROLL_DOWN || key == KEY_SCROLL_UP;
}

}  // namespace

void scrollview(std::uint8_t key) {
    scrollstep(key);
    // A scroll key, or a click already released, makes this one step and no
    // pass, so keys typed meanwhile reach the next command. While the button
    // is held on an arrow each pass ends before the next step: the host paces
    // the repeat there and the button is asked again after the pause.
    std::uint8_t held;
    while (heldonarrow(held)) {
        pollpass();
        if (!heldonarrow(held)) break;
        scrollstep(held);
    }
}
