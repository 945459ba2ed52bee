#include "modes/dotmode.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/menu.h"
#include "platform/pc98.h"
#include "region/region.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
#include "sheet/undo.h"

namespace {

bool isdoublebyte() { return isdoublebytecell(ed.currentChar[1]); }

// Puts the current character at a drawing-area cell when it fits on the Sheet:
// the drawing area reaches column 79, the Sheet only sheetWidth - 1, and a
// double-byte character needs two columns of it.
void putcurrent(std::int16_t x, std::int16_t y) {
    int cells = isdoublebyte() ? 2 : 1;
    if (x + cells <= ed.sheetWidth) putsheetchar(ed.currentChar[0], ed.currentChar[1], ed.attrText, x, y);
}

bool pageempty(int page) {
    for (int cell = 0; cell < PALETTE_CELLS; cell++)
        if (ed.palette[page][cell][0] != 0x20) return false;
    return true;
}

// A placement cannot be undone, and it ends the undo of the operation before it.
void placecurrent(std::int16_t x, std::int16_t y) {
    undoclear();
    putcurrent(x, y);
    dotdrag(x, y);
}

}  // namespace

void takecurrentchar() {
    ed.currentChar[0] = ed.palette[ed.palettePage][ed.paletteCell][0];
    ed.currentChar[1] = ed.palette[ed.palettePage][ed.paletteCell][1];
}

bool modecommand(std::uint8_t key) {
    switch (key) {
    case KEY_SCROLL_DOWN:
    case KEY_SCROLL_UP: scrollview(key); return true;
    case 'N':
    case 'P': steppage(key); return true;
    case 'Q': redrawrows(1, ed.statusRow - 1); return true;
    case 'U': undo(); return true;
    default:
        if (key >= '0' && key <= '9') {
            selectcell(key);
            return true;
        }
        return false;
    }
}

std::uint8_t modekey(std::int16_t &x, std::int16_t &y) {
    getcursor(x, y);
    movecursor(x, y);
    std::uint8_t key = getcommand(x, y, editZones);
    return modecommand(key) ? 0 : key;
}

EditorMode dotmode() {
    EditorMode mode = MODE_DOT;
    dispmode(MSG_MODE_DOT);
    std::int16_t x, y;
    getcursor(x, y);
    movecursor(x, y);
    dispcursor(CURSOR_POINTER);
    while (mode == MODE_DOT) {
        switch (modekey(x, y)) {
        case KEY_DRAW_AREA: placecurrent(x, y); break;
        case 'S': mode = MODE_LINE; break;
        case 'C': mode = MODE_TEXT; break;
        case 'E':
        case KEY_ESC:
            mode = cmdmenu(mode);
            dispmode(MSG_MODE_DOT);
            break;
        case 'D':
            northmark();
            dispmode(MSG_MODE_DOT);
            break;
        case KEY_PASTE:
            placepaste();
            dispmode(MSG_MODE_DOT);
            break;
        default:
            // A shared command done (0), KEY_NONE, 'T' from the title row and
            // keys without a meaning here.
            break;
        }
    }
    return mode;
}

void dotdrag(std::int16_t x0, std::int16_t y0) {
    dispcursor(CURSOR_POINTER);
    // Double-byte characters go only on columns of the start's parity, so the
    // characters of one drag line up and never cover each other on a row.
    std::int16_t parity = x0 % 2;
    std::int16_t status, count, px, py;
    mousehold('L', status, count, px, py);
    while (status == BUTTONS_LEFT) {
        if (zonekey(px, py, editZones) != KEY_DRAW_AREA) break;
        if (px != x0 || py != y0) {
            if (!isdoublebyte() || px % 2 == parity) putcurrent(px, py);
            x0 = px;
            y0 = py;
        }
        pollpass();
        mousehold('L', status, count, px, py);
    }
}

void selectcell(std::uint8_t key) {
    ed.paletteCell = key == '0' ? 9 : key - '1';
    disppalette(ed.palettePage, ed.paletteCell);
    takecurrentchar();
}

void steppage(std::uint8_t key) {
    int step = key == 'N' ? 1 : -1;
    // When every page is empty the search gives up after 100 steps, 100 mod 16
    // pages away from where it began.
    for (int tries = 0; tries < 100; tries++) {
        ed.palettePage += step;
        if (ed.palettePage >= PALETTE_PAGES)
            ed.palettePage = 0;
        else if (ed.palettePage < 0)
            ed.palettePage = PALETTE_PAGES - 1;
        if (!pageempty(ed.palettePage)) break;
    }
    disppalette(ed.palettePage, ed.paletteCell);
    takecurrentchar();
}
