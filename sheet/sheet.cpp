#include "sheet/sheet.h"

#include "core/bytes.h"
#include "core/state.h"
#include "screen/cells.h"
#include "sheet/sheetmodel.h"

#include <algorithm>

namespace {

int lineofrow(std::int16_t y) { return y + ed.topLineOffset; }

bool shownline(int line) {
    const int y = line - ed.topLineOffset;
    return y >= 1 && y < ed.statusRow;
}

// The cell writers also draw the cell, so its row must be one of the Sheet rows
// on screen; the model refuses the cells off the Sheet.
bool shownrow(std::int16_t y) { return y >= 1 && y < ed.statusRow; }

// Cells first..last of screen row y drawn from the Sheet, each character whole:
// a character only partly inside is drawn whole. The line is walked from its
// first cell, so a pair is found where a scan of the line finds it.
void drawsheetcells(std::int16_t y, int first, int last, std::uint8_t attr) {
    if (lineofrow(y) < 0 || lineofrow(y) >= ed.sheetLines) return;
    const int lineStart = lineofrow(y) * ed.sheetWidth;
    int x = 0;
    while (x < ed.sheetWidth && x <= last) {
        const int o = lineStart + x;
        const std::uint8_t b = ed.sheet[o];
        // A lead byte in the last column pairs with the first byte of the
        // next line, except in the Sheet's very last cell, which has no byte
        // after it: there the lone lead shows as a byte of its own.
        if (kanjitype(b, BYTE_SINGLE) == BYTE_LEAD && o + 1 < SHEET_BYTES) {
            if (x + 1 >= first) putkanji(b, ed.sheet[o + 1], attr, x, y);
            x += 2;
        } else {
            if (x >= first) putcell(b, attr, x, y);
            x += 1;
        }
    }
}

// What a writer stored is shown in its own colour, the cells it repaired in
// the Sheet's.
void showwritten(std::int16_t x, std::int16_t y, int cells, std::uint8_t attr) {
    const CellSpan changed = sheetchangedcells(lineofrow(y));
    showsheetchanges();
    const int first = std::max<int>(x, changed.first), last = std::min(x + cells - 1, changed.last);
    if (first <= last && attr != ed.attrText) drawsheetcells(y, first, last, attr);
}

bool toSheet(PutMode mode) { return mode == PUT_SHEET || mode == PUT_BOTH; }
bool toScreen(PutMode mode) { return mode == PUT_SCREEN || mode == PUT_BOTH; }

// A preview shows what the write would leave: the other half of a character
// it cuts as a blank in the Sheet's colour.
void drawcutblanks(std::int16_t x, std::int16_t len, std::int16_t y) {
    const SheetCuts cuts = sheetcuts(lineofrow(y), x, x + len - 1);
    if (cuts.left >= 0) putcell(0x20, ed.attrText, cuts.left, y);
    if (cuts.right >= 0) putcell(0x20, ed.attrText, cuts.right, y);
}

}  // namespace

void showsheetchanges() {
    const SheetLines lines = sheetchangedlines();
    for (int line = lines.first; line <= lines.last; line++) {
        const CellSpan cells = sheetchangedcells(line);
        if (cells.first <= cells.last && shownline(line))
            drawsheetcells(static_cast<std::int16_t>(line - ed.topLineOffset), cells.first, cells.last, ed.attrText);
    }
    sheetforgetchanges();
}

void putsheetcell(std::uint8_t code, std::uint8_t attr, std::int16_t x, std::int16_t y) {
    if (!shownrow(y)) return;
    sheetputcell(lineofrow(y), x, code);
    showwritten(x, y, 1, attr);
}

void putsheetkanji(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y) {
    if (!shownrow(y)) return;
    sheetputkanji(lineofrow(y), x, first, second);
    showwritten(x, y, 2, attr);
}

void putsheetchar(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y) {
    if (isdoublebytecell(second))
        putsheetkanji(first, second, attr, x, y);
    else
        putsheetcell(first, attr, x, y);
}

void putsheetstr(const std::uint8_t *data, std::int16_t len, std::uint8_t attr, std::int16_t x, std::int16_t y,
                 PutMode mode) {
    const int line = lineofrow(y);
    if (x < 0 || x >= ed.sheetWidth || line < 0 || line >= ed.sheetLines) return;
    if (x + len > ed.sheetWidth) len = static_cast<std::int16_t>(ed.sheetWidth - x);
    if (len <= 0) return;
    const bool screenToo = toScreen(mode) && shownrow(y);
    if (toSheet(mode)) {
        sheetputstr(line, x, data, len);
        if (screenToo) showwritten(x, y, len, attr);
    } else if (screenToo) {
        drawcutblanks(x, len, y);
        drawstr(data, len, attr, x, y);
    }
}

// drawstr pairs a lead byte with the byte after it and leaves a lead byte that
// ends the string alone, so no half character is ever drawn.
void drawstr(const std::uint8_t *data, std::int16_t len, std::uint8_t attr, std::int16_t x, std::int16_t y) {
    bool pendingLead = false;
    for (std::int16_t i = 0; i < len; i++) {
        if (pendingLead) {
            putkanji(data[i - 1], data[i], attr, x + i - 1, y);
            pendingLead = false;
        } else if (kanjitype(data[i], BYTE_SINGLE) == BYTE_LEAD) {
            pendingLead = true;
        } else {
            putcell(data[i], attr, x + i, y);
        }
    }
}

void storestr(const std::uint8_t *data, std::int16_t len, std::int16_t x, std::int16_t y) {
    sheetputstr(lineofrow(y), x, data, len);
}

void redrawrows(std::int16_t first, std::int16_t last) {
    if (first > last) return;
    if (first < 1) first = 1;
    if (last > ed.statusRow - 1) last = static_cast<std::int16_t>(ed.statusRow - 1);
    for (std::int16_t y = first; y <= last; y++) drawsheetcells(y, 0, ed.sheetWidth - 1, ed.attrText);
}
