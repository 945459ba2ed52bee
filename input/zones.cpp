#include "input/zones.h"

#include "core/state.h"
#include "input/pointercells.h"
#include "input/pointer.h"
#include "platform/pc98.h"
#include "screen/cells.h"

HotZone editZones[22];
HotZone menuZones[10];
HotZone regionZones[5];

namespace {

// getcommand lets the cursor go one past the last column and row, where Enter
// hits no zone.
constexpr std::int16_t COMMAND_LAST_COL = 80, COMMAND_LAST_ROW = 25;
constexpr int CHOOSER_MAX_ZONES = 8;

HotZone zone(std::uint8_t key, int x1, int y1, int x2, int y2)
{
    return {key, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
            static_cast<std::int16_t>(y2)};
}

const HotZone TABLE_END = zone(KEY_NONE, 0, 0, 0, 0);

std::uint8_t uppercase(std::uint8_t key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

void markzone(const HotZone &z, std::uint8_t attr) { markrect(z.x1, z.y1, z.x2, z.y2, attr); }

// Highlights every zone 1..n whose key is `key`, the last of them becoming the
// selection, and un-highlights the others.
void highlightkey(const HotZone *table, int n, std::uint8_t key, std::int16_t &sel)
{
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

void setzones()
{
    const int status = ed.statusRow;
    const int width = ed.sheetWidth;

    HotZone *e = editZones;
    int i = 1;
    e[i++] = zone(KEY_DRAW_AREA, 0, 1, 79, status - 1);
    e[i++] = zone('T', 0, 0, 73, 0);
    e[i++] = zone('S', 2, status, 7, status);
    e[i++] = zone('C', 10, status, 13, status);
    for (int d = 1; d <= 9; d++)
        e[i++] = zone(static_cast<std::uint8_t>('0' + d), 15 + 3 * (d - 1), status, 16 + 3 * (d - 1), status);
    e[i++] = zone('0', 42, status, 43, status);
    e[i++] = zone('N', 45, status, 48, status);
    e[i++] = zone('P', 50, status, 53, status);
    e[i++] = zone(KEY_SCROLL_UP, 75, 0, 79, 0);
    e[i++] = zone(KEY_SCROLL_DOWN, 75, status, 79, status);
    e[i++] = zone('U', 63, status, 66, status);
    e[i++] = zone('Q', 68, status, 72, status);
    e[i] = TABLE_END;

    // The keys '1'..'7' are placeholders that the menus overwrite with their
    // labels' first bytes before each choice.
    for (int z = 1; z <= 7; z++)
        menuZones[z] = zone(static_cast<std::uint8_t>('0' + z), 4 + 9 * (z - 1), status - 1, 12 + 9 * (z - 1),
                            status - 1);
    menuZones[8] = zone('Q', 67, status - 1, 75, status - 1);
    menuZones[9] = TABLE_END;

    regionZones[1] = zone(KEY_SCROLL_UP, 0, 0, 79, 0);
    regionZones[2] = zone(KEY_DRAW_AREA, 0, 1, width - 1, status - 1);
    regionZones[3] = zone(KEY_SCROLL_DOWN, 0, status, 79, 24);
    regionZones[4] = TABLE_END;
}

std::uint8_t zonekey(std::int16_t col, std::int16_t row, const HotZone *table)
{
    for (int i = 1;; i++) {
        const HotZone &z = table[i];
        if (z.key == KEY_NONE)
            return KEY_NONE;
        if (z.x1 <= col && col <= z.x2 && z.y1 <= row && row <= z.y2)
            return z.key;
    }
}

std::uint8_t getcommand(std::int16_t &col, std::int16_t &row, const HotZone *table)
{
    // Keys typed while the editor was busy, and clicks made before this call,
    // are not commands for what comes now.
    if (dos_keywaiting())
        dos_flushkeys();
    dispcursor(CURSOR_POINTER);
    std::int16_t status, count, x, y;
    if (mouseinuse()) {
        mousebutton('L', 1, status, count, x, y);
        mousebutton('R', 1, status, count, x, y);
    }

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
            mousebutton('R', 1, status, count, x, y);
            if (count > 0) {
                event = KEY_ESC;
                col = pixelcol(x);
                row = pixelrow(y);
            }
        }
        if (dos_keywaiting()) {
            std::uint8_t key = uppercase(dos_getkey());
            if (key == KEY_ENTER)
                event = zonekey(col, row, table);
            else if (cursorstep(key, col, row, COMMAND_LAST_COL, COMMAND_LAST_ROW)) {
                // A cursor key is no event, so a click of the same pass is lost.
                movecursor(col, row);
                event = 0;
            } else if (key == KEY_DRAW_AREA) {
                // That event stands for a cell of the drawing area and only
                // comes from the cell itself; a typed FFh is no command.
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

std::uint8_t choosezone(std::int16_t &selection, const HotZone *table, ChooserClicks clicks)
{
    int n = 0;
    while (n < CHOOSER_MAX_ZONES + 1 && table[n + 1].key != KEY_NONE)
        n++;

    std::int16_t sel = selection;
    // Without a mouse the highlight alone marks the choice.
    dispcursor(mouseinuse() ? CURSOR_POINTER : CURSOR_OFF);
    markzone(table[sel], ed.attrTextReverse);
    std::int16_t col0, row0;
    getcursor(col0, row0);

    std::int16_t cancel = 0, accept = 0;
    std::uint8_t other = 0;
    while (cancel == 0 && accept == 0 && other == 0) {
        if (mouseinuse()) {
            std::int16_t x, y;
            mouseread(cancel, accept, x, y);
            std::int16_t col = pixelcol(x);
            std::int16_t row = pixelrow(y);
            std::uint8_t hovered = zonekey(col, row, table);
            // Resting on the starting cell, or on no zone, keeps the highlight.
            if ((col != col0 || row != row0) && hovered != KEY_NONE)
                highlightkey(table, n, hovered, sel);
            if (accept != 0 && clicks == CLICKS_ON_ZONE) {
                // A click beside the answers, or one resting on its starting
                // cell over another answer, must not take the highlighted one.
                if (hovered == KEY_NONE)
                    accept = 0;
                else
                    highlightkey(table, n, hovered, sel);
            }
        }
        if (cancel == 0 && accept == 0 && dos_keywaiting()) {
            std::uint8_t key = dos_rawkey();
            switch (key) {
            case KEY_ENTER:
                accept = 1;
                break;
            case KEY_ESC:
                cancel = 1;
                break;
            case KEY_RIGHT:
            case KEY_LEFT:
                markzone(table[sel], ed.attrText);
                if (key == KEY_RIGHT)
                    sel = static_cast<std::int16_t>(sel % n + 1);
                else
                    sel = static_cast<std::int16_t>(sel == 1 ? n : sel - 1);
                markzone(table[sel], ed.attrTextReverse);
                movecursor(table[sel].x1, table[sel].y1);
                break;
            default:
                other = key;
                break;
            }
        }
        pollpass();
    }

    selection = sel;
    if (cancel != 0)
        return KEY_ESC;
    if (accept != 0)
        return table[sel].key;
    return uppercase(other);
}
