#include "modes/dotmode.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "modes/tools.h"
#include "platform/pc98.h"
#include "region/region.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"
#include "sheet/undo.h"

#include <cstring>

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

// A placement cannot be undone by U, and it ends U's undo of the operation
// before it. The placement and the drag that follows it are one step.
void placecurrent(std::int16_t x, std::int16_t y) {
    undoclear();
    SheetStep step;
    putcurrent(x, y);
    dotdrag(x, y);
}

}  // namespace

void takecurrentchar() {
    ed.currentChar[0] = ed.palette[ed.palettePage][ed.paletteCell][0];
    ed.currentChar[1] = ed.palette[ed.palettePage][ed.paletteCell][1];
}

namespace {

void scroll(ModeRun &run) { scrollview(run.key); }
void page(ModeRun &run) { steppage(run.key); }
void cell(ModeRun &run) { selectcell(run.key); }

constexpr ModeKey SHARED_KEYS[] = {
    {KEY_SCROLL_DOWN, scroll},
    {KEY_SCROLL_UP, scroll},
    {'N', page},
    {'P', page},
    {'Q', [](ModeRun &) { redrawrows(1, ed.statusRow - 1); }},
    {'U', [](ModeRun &) { undo(); }},
    // The K key, or a middle click: at the cell the pointer is on now, not
    // at the one passed in as Enter takes it.
    {KEY_PICK,
     [](ModeRun &run) {
         pointercell(run.x, run.y);
         pickchar(run.x, run.y);
     }},
    {KEY_UNDO_STEP, [](ModeRun &) { undostep(); }},
    {KEY_REDO_STEP, [](ModeRun &) { redostep(); }},
    {KEY_COPY_OUT, [](ModeRun &) { copyout(); }},
    {'1', cell},
    {'2', cell},
    {'3', cell},
    {'4', cell},
    {'5', cell},
    {'6', cell},
    {'7', cell},
    {'8', cell},
    {'9', cell},
    {'0', cell},
};

bool runkey(std::span<const ModeKey> keys, ModeRun &run) {
    for (const ModeKey &k : keys) {
        if (k.key != run.key) continue;
        k.command(run);
        return true;
    }
    return false;
}

void openmenu(ModeRun &run) {
    run.next = cmdmenu(run.next);
    dispmode(MSG_MODE_DOT);
}

// A tool, then the mode's name again over its messages.
template <void (*TOOL)()>
void dottool(ModeRun &) {
    TOOL();
    dispmode(MSG_MODE_DOT);
}

// KEY_NONE, 'T' from the title row and keys without a meaning here do nothing.
constexpr ModeKey DOT_KEYS[] = {
    {KEY_DRAW_AREA, [](ModeRun &run) { placecurrent(run.x, run.y); }},
    {'S', [](ModeRun &run) { run.next = MODE_LINE; }},
    {'C', [](ModeRun &run) { run.next = MODE_TEXT; }},
    {'E', openmenu},
    {KEY_ESC, openmenu},
    {'D',
     [](ModeRun &) {
         northmark();
         dispmode(MSG_MODE_DOT);
     }},
    {'B', dottool<boxtool>},
    {'F', dottool<filltool>},
    {KEY_PASTE,
     [](ModeRun &) {
         placepaste();
         dispmode(MSG_MODE_DOT);
     }},
};

}  // namespace

void modekey(std::span<const ModeKey> keys, ModeRun &run) {
    getcursor(run.x, run.y);
    movecursor(run.x, run.y);
    run.key = getcommand(run.x, run.y, editZones);
    if (!runkey(keys, run)) runkey(SHARED_KEYS, run);
}

EditorMode dotmode() {
    dispmode(MSG_MODE_DOT);
    // The first mode name would blank what the start-up load found.
    tellstartupload();
    ModeRun run{0, 0, 0, MODE_DOT, {}};
    getcursor(run.x, run.y);
    movecursor(run.x, run.y);
    dispcursor(CURSOR_POINTER);
    while (run.next == MODE_DOT) modekey(DOT_KEYS, run);
    return run.next;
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
    takecurrentchar();
    disppalette(ed.palettePage, ed.paletteCell);
    disppicked();
}

void pickchar(std::int16_t x, std::int16_t y) {
    if (zonekey(x, y, editZones) != KEY_DRAW_AREA || x >= ed.sheetWidth) return;
    const std::uint8_t *line = sheetlinebytes(y + ed.topLineOffset);
    int col = x;
    ByteClass cls = BYTE_SINGLE;
    for (int c = 0; c <= x; c++) cls = kanjitype(line[c], cls);
    if (cls == BYTE_TRAIL) col--;
    const bool pair = kanjitype(line[col], BYTE_SINGLE) == BYTE_LEAD;
    // A lead byte without its second half on the line, or a pair whose
    // second byte is a space, would be no character a cell can hold.
    if (pair && (col + 1 >= ed.sheetWidth || line[col + 1] == 0x20)) return;
    ed.currentChar[0] = line[col];
    ed.currentChar[1] = pair ? line[col + 1] : 0x20;
    for (int cell = 0; cell < PALETTE_CELLS; cell++) {
        if (std::memcmp(ed.palette[ed.palettePage][cell], ed.currentChar, 2) != 0) continue;
        ed.paletteCell = static_cast<std::int16_t>(cell);
        break;
    }
    disppalette(ed.palettePage, ed.paletteCell);
    disppicked();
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
    takecurrentchar();
    disppalette(ed.palettePage, ed.paletteCell);
    disppicked();
}
