#include "sheet/sheet.h"

#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "screen/frame.h"

void scrollstep(std::uint8_t key)
{
    if (key == KEY_SCROLL_DOWN)
        ed.topLineOffset++;
    else
        ed.topLineOffset--;
    if (ed.topLineOffset < -1)
        ed.topLineOffset = -1;
    if (ed.topLineOffset > ed.sheetLines - ed.statusRow)
        ed.topLineOffset = static_cast<std::int16_t>(ed.sheetLines - ed.statusRow);
    redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
    dispruler();
}

void scrollview(std::uint8_t key)
{
    scrollstep(key);
    // Each step, the first one too, ends its pass before the button is asked
    // again, so a held arrow moves one line per pass and never two at once.
    pollpass();
    std::int16_t status, count, col, row;
    mousehold('L', status, count, col, row);
    // Always the edit table: the arrows are where the user holds the button,
    // whichever table gave the first step.
    while (status == 1) {
        std::uint8_t k = zonekey(col, row, editZones);
        if (k != KEY_SCROLL_DOWN && k != KEY_SCROLL_UP)
            break;
        scrollstep(k);
        pollpass();
        mousehold('L', status, count, col, row);
    }
}
