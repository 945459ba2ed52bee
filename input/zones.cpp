#include "input/zones.h"

#include "core/state.h"
#include "input/pointercells.h"
#include "input/pointer.h"
#include "platform/pc98.h"
#include "screen/cells.h"
#include "screen/statusrow.h"

#include <algorithm>
#include <cstddef>

HotZone editZones[EDIT_ZONES + 2];
HotZone menuZones[MENU_ZONES + 2];
HotZone regionZones[REGION_ZONES + 2];

namespace {

// getcommand lets the cursor go one past the last column and row, where Enter
// hits no zone.
constexpr std::int16_t COMMAND_LAST_COL = 80, COMMAND_LAST_ROW = 25;
constexpr int CHOOSER_MAX_ZONES = 8;

HotZone zone(std::uint8_t key, int x1, int y1, int x2, int y2) {
    return {key, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
            static_cast<std::int16_t>(y2)};
}

const HotZone TABLE_END = zone(KEY_NONE, 0, 0, 0, 0);

// The zones go to 1.. of the table and the end after them; the compiler holds
// the list to the table's size.
template <std::size_t SIZE, std::size_t COUNT>
void filltable(HotZone (&table)[SIZE], const HotZone (&zones)[COUNT]) {
    static_assert(SIZE == COUNT + 2, "a table holds an unused element 0, its zones and the end");
    std::copy(zones, zones + COUNT, table + 1);
    table[COUNT + 1] = TABLE_END;
}

// Menu item i (1..7) lies under its label; its key is a placeholder that the
// menus overwrite with the label's first byte before each choice.
HotZone itemzone(int i, int status) {
    return zone(static_cast<std::uint8_t>('0' + i), 4 + 9 * (i - 1), status - 1, 12 + 9 * (i - 1), status - 1);
}

std::uint8_t uppercase(std::uint8_t key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

void markzone(const HotZone &z, std::uint8_t attr) { markrect(z.x1, z.y1, z.x2, z.y2, attr); }

// Highlights every zone 1..n whose key is `key`, the last of them becoming the
// selection, and un-highlights the others.
void highlightkey(const HotZone *table, int n, std::uint8_t key, std::int16_t &sel) {
    for (int i = 1; i <= n; i++) {
        if (table[i].key == key) {
            markzone(table[i], ed.attrTextReverse);
            sel = static_cast<std::int16_t>(i);
        } else {
            markzone(table[i], ed.attrText);
        }
    }
}

}  // namespace

void setzones() {
    const int status = ed.statusRow;
    const int width = ed.sheetWidth;

    // The drawing area, the title row and its arrow, then the status row's
    // places that have a zone.
    static_assert(3 + statuszones() == EDIT_ZONES, "the edit table holds three zones and the status row's");
    HotZone edit[EDIT_ZONES];
    int n = 0;
    edit[n++] = zone(KEY_DRAW_AREA, 0, 1, 79, status - 1);
    edit[n++] = zone('T', 0, 0, 73, 0);
    edit[n++] = zone(KEY_SCROLL_UP, 75, 0, 79, 0);
    for (const StatusPlace &place : STATUS_PLACES)
        if (place.key != 0) edit[n++] = zone(place.key, place.zoneCol1, status, place.zoneCol2, status);
    filltable(editZones, edit);

    const HotZone menu[] = {
        itemzone(1, status), itemzone(2, status), itemzone(3, status), itemzone(4, status),
        itemzone(5, status), itemzone(6, status), itemzone(7, status), zone('Q', 67, status - 1, 75, status - 1),
    };
    filltable(menuZones, menu);

    const HotZone region[] = {
        zone(KEY_SCROLL_UP, 0, 0, 79, 0),
        zone(KEY_DRAW_AREA, 0, 1, width - 1, status - 1),
        zone(KEY_SCROLL_DOWN, 0, status, 79, 24),
    };
    filltable(regionZones, region);
}

std::uint8_t zonekey(std::int16_t col, std::int16_t row, const HotZone *table) {
    for (int i = 1;; i++) {
        const HotZone &z = table[i];
        if (z.key == KEY_NONE) return KEY_NONE;
        if (z.x1 <= col && col <= z.x2 && z.y1 <= row && row <= z.y2) return z.key;
    }
}

std::uint8_t getcommand(std::int16_t &col, std::int16_t &row, const HotZone *table) {
    // Keys typed while the editor was busy, and clicks made before this call,
    // are not commands for what comes now.
    if (dos_keywaiting()) dos_flushkeys();
    dispcursor(CURSOR_POINTER);
    dropclicks();
    std::int16_t status, count, x, y;

    for (;;) {
        std::uint8_t event = 0;
        if (mouseinuse()) {
            mousebutton('L', 1, status, count, x, y);
            if (count > 0) {
                col = pixelcol(x);
                row = pixelrow(y);
                ed.cursorCol = col;
                ed.cursorRow = row;
                event = zonekey(col, row, table);
            }
            // A middle click picks the character it is on (the Parts give the
            // middle button no meaning); a right click of the same pass wins.
            if (middlepresses(x, y) > 0) {
                event = KEY_PICK;
                col = pixelcol(x);
                row = pixelrow(y);
            }
            mousebutton('R', 1, status, count, x, y);
            if (count > 0) {
                event = KEY_ESC;
                col = pixelcol(x);
                row = pixelrow(y);
            }
        }
        // A paste comes before any key typed after it; what it holds is
        // the caller's to read, never a command. The keys behind it come in
        // as it is taken: they are the caller's too (an Enter that places
        // it), not a command of this pass.
        if (paste_open())
            event = KEY_PASTE;
        else if (dos_keywaiting()) {
            std::uint8_t key = uppercase(dos_getkey());
            if (key == KEY_ENTER)
                event = zonekey(col, row, table);
            else if (cursorstep(key, col, row, COMMAND_LAST_COL, COMMAND_LAST_ROW)) {
                // A cursor key is no event, so a click of the same pass is lost.
                movecursor(col, row);
                event = 0;
            } else if (key == KEY_DRAW_AREA || key == KEY_PASTE) {
                // Those events stand for a cell of the drawing area and for
                // a paste and only come from them; a typed FFh or FEh is no
                // command.
                event = KEY_NONE;
            } else
                event = key;
        }
        // Every pass is marked, the one that returns too: what it found must
        // not count as new in the caller's next polling loop.
        pollpass();
        if (event != 0) {
            // Hidden while the caller acts on the command, until its next call.
            dispcursor(CURSOR_OFF);
            return event;
        }
    }
}

Chooser beginchooser(std::int16_t selection, const HotZone *table, ChooserClicks clicks) {
    Chooser c{table, 0, selection, 0, 0, clicks};
    while (c.count < CHOOSER_MAX_ZONES + 1 && table[c.count + 1].key != KEY_NONE) c.count++;
    // Without a mouse the highlight alone marks the choice.
    dispcursor(mouseinuse() ? CURSOR_POINTER : CURSOR_OFF);
    markzone(table[c.selection], ed.attrTextReverse);
    getcursor(c.startCol, c.startRow);
    return c;
}

void choosermouse(Chooser &c, std::int16_t &cancel, std::int16_t &accept) {
    std::int16_t x, y;
    mouseread(cancel, accept, x, y);
    std::int16_t col = pixelcol(x);
    std::int16_t row = pixelrow(y);
    std::uint8_t hovered = zonekey(col, row, c.table);
    // Resting on the starting cell, or on no zone, keeps the highlight.
    if ((col != c.startCol || row != c.startRow) && hovered != KEY_NONE)
        highlightkey(c.table, c.count, hovered, c.selection);
    if (accept != 0 && c.clicks == CLICKS_ON_ZONE) {
        // A click beside the answers, or one resting on its starting
        // cell over another answer, must not take the highlighted one.
        if (hovered == KEY_NONE)
            accept = 0;
        else
            highlightkey(c.table, c.count, hovered, c.selection);
    }
}

std::uint8_t chooserkey(Chooser &c, std::uint8_t key, std::int16_t &cancel, std::int16_t &accept) {
    switch (key) {
    case KEY_ENTER: accept = 1; return 0;
    case KEY_ESC: cancel = 1; return 0;
    case KEY_RIGHT:
    case KEY_LEFT:
        markzone(c.table[c.selection], ed.attrText);
        if (key == KEY_RIGHT)
            c.selection = static_cast<std::int16_t>(c.selection % c.count + 1);
        else
            c.selection = static_cast<std::int16_t>(c.selection == 1 ? c.count : c.selection - 1);
        markzone(c.table[c.selection], ed.attrTextReverse);
        movecursor(c.table[c.selection].x1, c.table[c.selection].y1);
        return 0;
    default: return key;
    }
}

std::uint8_t choosezone(std::int16_t &selection, const HotZone *table, ChooserClicks clicks) {
    Chooser chooser = beginchooser(selection, table, clicks);
    std::int16_t cancel = 0, accept = 0;
    std::uint8_t other = 0;
    while (cancel == 0 && accept == 0 && other == 0) {
        if (mouseinuse()) choosermouse(chooser, cancel, accept);
        if (cancel == 0 && accept == 0 && dos_keywaiting()) other = chooserkey(chooser, dos_rawkey(), cancel, accept);
        pollpass();
    }

    selection = chooser.selection;
    if (cancel != 0) return KEY_ESC;
    if (accept != 0) return table[chooser.selection].key;
    return uppercase(other);
}
