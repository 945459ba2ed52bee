#include "sheet/sheet.h"

#include "core/bytes.h"
#include "core/state.h"
#include "screen/cells.h"

namespace {

std::int16_t sheetoffset(std::int16_t x, std::int16_t y) {
    return static_cast<std::int16_t>((y + ed.topLineOffset) * ed.sheetWidth + x);
}

// The writers own only the Sheet's cells: `cells` columns from x on the line
// that screen row y shows. Whatever a caller gets wrong, nothing is written
// before the line, past its margin or beyond the last line.
bool onsheetline(std::int16_t x, std::int16_t y, int cells) {
    int line = y + ed.topLineOffset;
    return x >= 0 && x + cells <= ed.sheetWidth && line >= 0 && line < ed.sheetLines;
}

// A string is cut at the right margin.
std::int16_t cutatmargin(std::int16_t x, std::int16_t len) {
    return x + len > ed.sheetWidth ? static_cast<std::int16_t>(ed.sheetWidth - x) : len;
}

// The cell writers also draw the cell, so its row must be one of the Sheet rows
// on screen.
bool shownsheetcells(std::int16_t x, std::int16_t y, int cells) {
    return y >= 1 && y < ed.statusRow && onsheetline(x, y, cells);
}

struct ByteClasses {
    ByteClass first, last;
};

// The Sheet keeps no structure, so the class of a byte follows only from a
// scan of its line from the first cell. Both classes come from one scan of the
// old bytes, before any repair changes them. `first` and `last` lie in one line.
ByteClasses classesat(std::int16_t first, std::int16_t last) {
    ByteClasses found{BYTE_SINGLE, BYTE_SINGLE};
    ByteClass cls = BYTE_SINGLE;
    for (std::int16_t o = static_cast<std::int16_t>(first - first % ed.sheetWidth); o <= last; o++) {
        cls = kanjitype(ed.sheet[o], cls);
        if (o == first) found.first = cls;
    }
    found.last = cls;
    return found;
}

// The other half of a cut double-byte character; always in the text colour,
// whatever colour the new character has.
void blankcell(std::int16_t offset, std::int16_t x, std::int16_t y, bool toSheet, bool toScreen) {
    if (toSheet) ed.sheet[offset] = 0x20;
    if (toScreen) putcell(0x20, ed.attrText, x, y);
}

bool toSheet(PutMode mode) { return mode == PUT_SHEET || mode == PUT_BOTH; }
bool toScreen(PutMode mode) { return mode == PUT_SCREEN || mode == PUT_BOTH; }

}  // namespace

void putsheetcell(std::uint8_t code, std::uint8_t attr, std::int16_t x, std::int16_t y) {
    if (!shownsheetcells(x, y, 1)) return;
    std::int16_t o = sheetoffset(x, y);
    raiseextent(o);
    ByteClass cls = classesat(o, o).first;
    if (cls == BYTE_TRAIL)
        blankcell(o - 1, x - 1, y, true, true);
    else if (cls == BYTE_LEAD && x + 1 < ed.sheetWidth)
        blankcell(o + 1, x + 1, y, true, true);
    ed.sheet[o] = code;
    putcell(code, attr, x, y);
}

void putsheetkanji(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y) {
    if (!shownsheetcells(x, y, 2)) return;
    std::int16_t o = sheetoffset(x, y);
    raiseextent(o);
    ByteClasses cls = classesat(o, o + 1);
    if (cls.first == BYTE_TRAIL) blankcell(o - 1, x - 1, y, true, true);
    if (cls.last == BYTE_LEAD && x + 2 < ed.sheetWidth) blankcell(o + 2, x + 2, y, true, true);
    ed.sheet[o] = first;
    ed.sheet[o + 1] = second;
    putkanji(first, second, attr, x, y);
}

void putsheetchar(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y) {
    if (isdoublebytecell(second))
        putsheetkanji(first, second, attr, x, y);
    else
        putsheetcell(first, attr, x, y);
}

void putsheetstr(const std::uint8_t *data, std::int16_t len, std::uint8_t attr, std::int16_t x, std::int16_t y,
                 PutMode mode) {
    if (y < 1 || y >= ed.statusRow) {
        if (mode == PUT_BOTH)
            mode = PUT_SHEET;
        else if (mode == PUT_SCREEN)
            mode = PUT_NONE;
    }
    if (!onsheetline(x, y, 1)) return;
    std::int16_t o = sheetoffset(x, y);
    len = cutatmargin(x, len);
    // An empty string cuts no character; its last byte would lie before o.
    if (len <= 0) return;

    bool sheetToo = toSheet(mode), screenToo = toScreen(mode);
    ByteClasses cls = classesat(o, o + len - 1);
    if (cls.first == BYTE_TRAIL) blankcell(o - 1, x - 1, y, sheetToo, screenToo);
    if (cls.last == BYTE_LEAD && x + len < ed.sheetWidth) blankcell(o + len, x + len, y, sheetToo, screenToo);
    if (screenToo) drawstr(data, len, attr, x, y);
    if (sheetToo) storestr(data, len, x, y);
}

// drawstr and storestr pair a lead byte with the byte after it and leave a
// lead byte that ends the string alone, so no half character is ever written.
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
    if (!onsheetline(x, y, 1)) return;
    len = cutatmargin(x, len);
    std::int16_t o = sheetoffset(x, y);
    bool pendingLead = false;
    for (std::int16_t i = 0; i < len; i++) {
        if (pendingLead) {
            ed.sheet[o + i - 1] = data[i - 1];
            ed.sheet[o + i] = data[i];
            pendingLead = false;
        } else if (kanjitype(data[i], BYTE_SINGLE) == BYTE_LEAD) {
            pendingLead = true;
        } else {
            ed.sheet[o + i] = data[i];
        }
    }
}

void redrawrows(std::int16_t first, std::int16_t last) {
    if (first > last) return;
    if (first < 1) first = 1;
    if (last > ed.statusRow - 1) last = static_cast<std::int16_t>(ed.statusRow - 1);
    for (std::int16_t y = first; y <= last; y++) {
        std::int16_t lineStart = static_cast<std::int16_t>((y + ed.topLineOffset) * ed.sheetWidth);
        std::int16_t x = 0;
        while (x < ed.sheetWidth) {
            std::int16_t o = static_cast<std::int16_t>(lineStart + x);
            std::uint8_t b = ed.sheet[o];
            // A lead byte in the last column pairs with the first byte of the
            // next line, except in the Sheet's very last cell, which has no
            // byte after it: there the lone lead shows as a byte of its own.
            if (kanjitype(b, BYTE_SINGLE) == BYTE_LEAD && o + 1 < SHEET_BYTES) {
                putkanji(b, ed.sheet[o + 1], ed.attrText, x, y);
                x += 2;
            } else {
                putcell(b, ed.attrText, x, y);
                x += 1;
            }
        }
    }
}

void raiseextent(std::int16_t offset) {
    if (offset > ed.sheetHighOffset || ed.sheetUsedLines == 0) {
        ed.sheetHighOffset = offset;
        ed.sheetUsedLines = static_cast<std::int16_t>(offset / ed.sheetWidth + 1);
    }
    ed.modified = 1;
}
