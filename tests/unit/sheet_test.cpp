#include "guarded.h"
#include "sheet_fixture.h"

#include "screen/cells.h"
#include "sheet/sheet.h"

#include <cstring>
#include <functional>

namespace {

using namespace sheettest;

// Every writer on screen row 3 (Sheet line 2) of a 78-column Sheet. The lines
// above and below hold text that no write may touch.
struct RepairCase {
    const char *name;
    Bytes start;  // line 2 from column 0, the rest spaces
    std::function<void()> write;
    Bytes sheet;        // line 2 afterwards, from column 0
    Bytes screen;       // row 3 afterwards, from column 0
    // One letter per column as attrmask gives them. The test pads the string with 'o' to 80
    // columns, so the ruler columns 78 and 79 must stay untouched as well.
    std::string attrs;  // row 3 colours, the rest of the row untouched
};

void cell(char c, int x) { putsheetcell(static_cast<std::uint8_t>(c), NEW_ATTR, x, 3); }
void kanji(const Bytes &k, int x) { putsheetkanji(k[0], k[1], NEW_ATTR, x, 3); }
// The length passed on counts bytes, not characters, so a pair takes two columns and a string may
// end in the middle of one.
void str(const Bytes &s, int x, PutMode mode = PUT_BOTH) {
    putsheetstr(bytesof(s), static_cast<std::int16_t>(s.size()), NEW_ATTR, x, 3, mode);
}

const Bytes PAD76(76, 'p');  // fills the line up to the last two columns
// Leaves just column 77 free, so one more byte lands in the last column of the line.
const Bytes PAD77(77, 'p');

TEST_F(SheetTest, WritersRepairTheCharactersTheyCut) {
    const RepairCase cases[] = {
        {"cell over a right half", "ab" + A + "c", [] { cell('x', 3); }, "ab xc", "ab xc", "ootno"},
        {"cell over a left half", "ab" + A + "c", [] { cell('x', 2); }, "abx c", "abx c", "oonto"},
        {"cell over a single byte", "abc", [] { cell('x', 1); }, "axc", "axc", "ono"},
        {"cell over a lone lead in the last column", PAD76 + "a\x82", [] { cell('x', 77); }, PAD76 + "ax", PAD76 + "ax",
         std::string(77, 'o') + "n"},
        {"cell over a right half in the last column", PAD76 + A, [] { cell('x', 77); }, PAD76 + " x", PAD76 + " x",
         std::string(76, 'o') + "tn"},
        {"kanji over a left half of another", "a" + A, [] { kanji(I, 0); }, I + " ", I + " ", "nnt"},
        {"kanji over a right half", "ab" + A + "c", [] { kanji(I, 3); }, "ab " + I, "ab " + I, "ootnn"},
        {"kanji whose right half cuts a left half", "abcd" + U, [] { kanji(I, 3); }, "abc" + I + " ", "abc" + I + " ",
         "ooonnt"},
        {"kanji cutting on both sides", "ab" + A + U, [] { kanji(I, 3); }, "ab " + I + " ", "ab " + I + " ", "ootnnt"},
        {"kanji exactly over another", "ab" + A + "c", [] { kanji(I, 2); }, "ab" + I + "c", "ab" + I + "c", "oonno"},
        {"classes come from the old bytes", SMALL_A + A, [] { kanji(I, 1); }, " " + I + " ", " " + I + " ", "tnnt"},
        {"kanji at the last two columns over a lone lead", PAD76 + "a\x82", [] { kanji(I, 76); }, PAD76 + I, PAD76 + I,
         std::string(76, 'o') + "nn"},
        {"string starting on a right half", "ab" + A + "c", [] { str("xy", 3); }, "ab xy", "ab xy", "ootnn"},
        {"string ending on a left half", "abcd" + U, [] { str("xy", 3); }, "abcxy ", "abcxy ", "ooonnt"},
        {"string with a pair in it", "abcde", [] { str("x" + A, 1); }, "ax" + A + "e", "ax" + A + "e", "onnno"},
        {"string ending in a lead byte", "abcd", [] { str("x\x82", 1); }, "axcd", "axcd", "onoo"},
        // The trail now reads as a character of its own and is shown so, in
        // the string's colour as it lies within the string.
        {"string whose lead cut off at the margin leaves the trail it covered reading alone", PAD76 + "\x81\xA1",
         [] { str("ab\x82", 75); }, Bytes(75, 'p') + "ab\xA1", Bytes(75, 'p') + "ab\xA1", std::string(75, 'o') + "nnn"},
        {"string over a lone lead in the last column", PAD77 + "\x82", [] { str("x", 77); }, PAD77 + "x", PAD77 + "x",
         std::string(77, 'o') + "n"},
        {"string into the Sheet only", "ab" + A + "c", [] { str("xy", 3, PUT_SHEET); }, "ab xy", "ab" + A + "c",
         "ooooo"},
        {"string onto the screen only", "ab" + A + "c", [] { str("xy", 3, PUT_SCREEN); }, "ab" + A + "c", "ab xy",
         "ootnn"},
        {"string with no write mode", "ab" + A + "c", [] { str("xy", 3, PUT_NONE); }, "ab" + A + "c", "ab" + A + "c",
         "ooooo"},
    };
    for (const RepairCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one Sheet, so what the case before wrote has to be wiped first.
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        setline(1, Bytes(78, 'Z'));
        setline(2, c.start);
        setline(3, Bytes(78, 'Y'));
        showrows(2, 4);
        Snapshot above = screenrow(2), below = screenrow(4);

        c.write();

        EXPECT_EQ(sheetline(2), padded(c.sheet));
        // Sheet and screen have separate expectations because PUT_SHEET and PUT_SCREEN change one
        // and leave the other as it was.
        EXPECT_EQ(shownline(3), padded(c.screen));
        EXPECT_EQ(attrmask(3, 80), c.attrs + std::string(80 - c.attrs.size(), 'o'));
        EXPECT_EQ(sheetline(1), Bytes(78, 'Z'));
        EXPECT_EQ(sheetline(3), Bytes(78, 'Y'));
        EXPECT_TRUE(samerow(2, above));
        EXPECT_TRUE(samerow(4, below));
    }
}

// The extent is the highest offset written, line * 78 + column, together with the number of lines
// up to it. It only grows: a write at a lower offset leaves both values alone.
TEST_F(SheetTest, CellWritesRaiseTheExtentAndMarkTheSheetModified) {
    EXPECT_EQ(ed.sheetUsedLines, 0);
    putsheetcell('a', NEW_ATTR, 0, 1);  // line 0, column 0
    EXPECT_EQ(ed.sheetUsedLines, 1);
    EXPECT_EQ(ed.sheetHighOffset, 0);
    EXPECT_EQ(ed.modified, 1);

    putsheetcell('b', NEW_ATTR, 10, 6);  // line 5
    EXPECT_EQ(ed.sheetUsedLines, 6);
    EXPECT_EQ(ed.sheetHighOffset, 5 * 78 + 10);

    // Offset 2 * 78 + 70 = 226 lies below 400, although the column is further right than before.
    putsheetkanji(A[0], A[1], NEW_ATTR, 70, 3);  // line 2: lower, no change
    EXPECT_EQ(ed.sheetUsedLines, 6);
    EXPECT_EQ(ed.sheetHighOffset, 5 * 78 + 10);

    ed.topLineOffset = 20;
    putsheetkanji(A[0], A[1], NEW_ATTR, 4, 2);  // line 22: the lead's offset counts
    EXPECT_EQ(ed.sheetHighOffset, 22 * 78 + 4);
    EXPECT_EQ(ed.sheetUsedLines, 23);

    str("xyz", 0);
    str("xyz", 5, PUT_SCREEN);
    putsheetstr(bytesof("xyz"), 3, NEW_ATTR, 0, 22, PUT_SHEET);  // line 42
    EXPECT_EQ(ed.sheetHighOffset, 22 * 78 + 4) << "strings leave the extent to their callers";
    EXPECT_EQ(ed.sheetUsedLines, 23);
}

TEST_F(SheetTest, AfterABlockReachedTheEndNoCellWriteRaisesTheExtent) {
    // One past the last cell: 51 * 78 = 3978, while the last cell has offset 3977. No cell write
    // can exceed this, and the value must not be pulled back to 3977 either.
    ed.sheetHighOffset = static_cast<std::int16_t>(ed.sheetLines * ed.sheetWidth);
    ed.sheetUsedLines = ed.sheetLines;
    // 51 - 23 = 28, which brings the last line, 50, to row 22, the last row that shows the Sheet.
    ed.topLineOffset = static_cast<std::int16_t>(ed.sheetLines - ed.statusRow);
    putsheetcell('x', NEW_ATTR, 77, 22);  // the last cell of the last line
    EXPECT_EQ(ed.sheetHighOffset, 51 * 78);
    EXPECT_EQ(ed.sheetUsedLines, 51);
    EXPECT_EQ(ed.sheet[50 * 78 + 77], 'x');
}

TEST_F(SheetTest, StringsAreCutAtTheRightMargin) {
    setline(2, Bytes(78, 'Q'));
    setline(3, Bytes(78, 'Y'));
    showrows(1, 22);
    Snapshot below = screenrow(4);

    str("abcdefghijkl", 70);
    EXPECT_EQ(sheetline(2), Bytes(70, 'Q') + "abcdefgh");
    EXPECT_EQ(sjisRow(3, 70, 79), "abcdefgh  ") << "the ruler columns are not written";
    EXPECT_EQ(attrmask(3, 80), std::string(70, 'o') + "nnnnnnnnoo");

    // The eighth byte begins a pair whose second byte lies beyond the margin.
    str("ABCDEFG" + A + "xyz", 70);
    // The lead would have fallen on column 77 with its trail outside, so the pair is left out as a
    // whole. The column keeps the 'h' of the first string.
    EXPECT_EQ(sheetline(2), Bytes(70, 'Q') + "ABCDEFGh");
    EXPECT_EQ(sjisRow(3, 70, 77), "ABCDEFGh");
    EXPECT_EQ(sheetline(3), Bytes(78, 'Y'));
    EXPECT_TRUE(samerow(4, below));
}

TEST_F(SheetTest, StringsForRowsOffTheScreenReachTheSheetOnly) {
    ed.topLineOffset = 5;
    for (int y : {0, 23, 24}) {
        SCOPED_TRACE(y);
        int line = y + 5;
        setline(line, "ab" + A + "c");
        Snapshot before = screenrow(y);

        putsheetstr(bytesof("xy"), 2, NEW_ATTR, 3, static_cast<std::int16_t>(y), PUT_SCREEN);
        EXPECT_EQ(sheetline(line), padded("ab" + A + "c"));
        EXPECT_TRUE(samerow(y, before));

        // The 'x' at column 3 cuts the pair in columns 2 and 3, so the Sheet also gets a space at
        // column 2.
        putsheetstr(bytesof("xy"), 2, NEW_ATTR, 3, static_cast<std::int16_t>(y), PUT_BOTH);
        EXPECT_EQ(sheetline(line), padded("ab xy")) << "the repair blank too";
        EXPECT_TRUE(samerow(y, before));
    }
}

TEST_F(SheetTest, RedrawrowsKeepsToTheSheetRows) {
    for (int line = 0; line < ed.sheetLines; line++) setline(line, "line" + std::to_string(line));
    markrect(0, 0, 79, 24, OLD_ATTR);

    // A range whose first row lies after its last one is empty; the ends are not swapped.
    redrawrows(5, 3);
    for (int y = 0; y < 25; y++) EXPECT_EQ(attrmask(y, 80), std::string(80, 'o')) << "nothing redrawn, row " << y;

    // The range is cut to rows 1 to 22, so the title row 0 and rows 23 and 24 keep their old
    // colour.
    redrawrows(0, 40);
    EXPECT_EQ(attrmask(0, 80), std::string(80, 'o'));
    for (int y = 1; y <= 22; y++) {
        EXPECT_EQ(shownline(y), padded("line" + std::to_string(y - 1)));
        EXPECT_EQ(attrmask(y, 80), std::string(78, 't') + "oo") << y;
    }
    EXPECT_EQ(attrmask(23, 80), std::string(80, 'o'));
    EXPECT_EQ(attrmask(24, 80), std::string(80, 'o'));

    ed.topLineOffset = 28;
    redrawrows(22, 22);
    EXPECT_EQ(shownline(22), padded("line50"));
    EXPECT_EQ(shownline(21), padded("line20")) << "only the rows asked for";
}

TEST_F(SheetTest, ALoneLeadInTheLastColumnPairsWithTheNextLine) {
    struct Case {
        int width;
        int firstRow, lastRow;
        std::uint8_t cellAfter[2];  // the cell after the left half of あ (04h 22h) in text memory
        Bytes nextRowStart;         // how row 4 begins
    } cases[] = {
        {78, 3, 3, {0x04, 0xA2}, " "},  // the right half lands in the ruler column
        {78, 3, 4, {0x04, 0xA2}, "\xA0"},
        {80, 3, 3, {0x04, 0xA2}, "?"},     // the right half is the next row's first cell,
        {80, 3, 4, {0xA0, 0x00}, "\xA0"},  // which is drawn again from its own first byte
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " rows " << c.firstRow << ".." << c.lastRow);
        // The width has to be set before the lines are stored, because setline works out its
        // offset from ed.sheetWidth.
        usewidth(c.width);
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        // Text memory starts afresh for each case, so row 4 holds nothing left over when only row
        // 3 is redrawn.
        machine.text.powerOn();
        setline(2, "\x82", c.width - 1);  // row 3
        setline(3, "\xA0");               // row 4

        redrawrows(static_cast<std::int16_t>(c.firstRow), static_cast<std::int16_t>(c.lastRow));
        EXPECT_EQ(code(c.width - 1, 3, 0), 0x04);
        EXPECT_EQ(code(c.width - 1, 3, 1), 0x22);
        // At width 80 this is column 80 of row 3, the same cell as column 0 of row 4. Redrawing
        // row 4 as well replaces the right half there with A0h 00h.
        EXPECT_EQ(code(c.width, 3, 0), c.cellAfter[0]);
        EXPECT_EQ(code(c.width, 3, 1), c.cellAfter[1]);
        EXPECT_EQ(sjisRow(4, 0, 0), c.nextRowStart);
    }
}

// At these widths the lines fill the buffer to its end, so its last byte is the last cell of the
// last line. No byte follows that could complete the pair, and the lead is shown as a single byte
// with 00h as its second code.
TEST_F(SheetTest, ALoneLeadInTheSheetsVeryLastCellShowsAsOneByte) {
    for (int width : {80, 50, 40}) {
        SCOPED_TRACE(width);
        usewidth(width);
        machine.text.powerOn();
        ed.sheet[SHEET_BYTES - 1] = 0x82;
        ed.topLineOffset = static_cast<std::int16_t>(ed.sheetLines - ed.statusRow);
        markrect(0, 22, 79, 22, OLD_ATTR);
        // At width 80 a right half drawn after column 79 would land in the first cell of row 23,
        // which this snapshot would reveal.
        Snapshot statusRow = screenrow(23);

        redrawrows(1, 22);
        EXPECT_EQ(code(width - 1, 22, 0), 0x82);
        EXPECT_EQ(code(width - 1, 22, 1), 0x00);
        EXPECT_EQ(attr(width - 1, 22), ed.attrText);
        EXPECT_TRUE(samerow(23, statusRow));
        if (width < 80) {
            EXPECT_EQ(sjisRow(22, width, width), " ") << "nothing beside it";
        }
    }
}

// The editor's Sheet and planes in guarded buffers: a writer asked for a cell
// off the Sheet writes nothing at all, not into another line, not beside the
// buffers, and leaves the extent alone.
TEST_F(SheetTest, WritersRefuseCellsOffTheSheet) {
    Guarded sheet(SHEET_BYTES, 0x20), codes(TextScreen::PLANE_BYTES, 0x20), attrs(TextScreen::PLANE_BYTES, 0xE1);
    // The guarded buffers are locals of this test, so the editor's own pointers are kept and put
    // back before those buffers go out of scope.
    std::uint8_t *const ownSheet = ed.sheet, *const ownCodes = ed.textVramCodes, *const ownAttrs = ed.textVramAttrs;
    ed.sheet = sheet.inner();
    ed.textVramCodes = codes.inner();
    ed.textVramAttrs = attrs.inner();

    struct Case {
        const char *name;
        int topLineOffset;
        std::function<void()> write;
    } cases[] = {
        {"cell left of the Sheet", -1, [] { putsheetcell('x', NEW_ATTR, -1, 5); }},
        {"cell far left", -1, [] { putsheetcell('x', NEW_ATTR, -70, 1); }},
        {"cell right of the margin", -1, [] { putsheetcell('x', NEW_ATTR, 78, 5); }},
        {"cell in the last screen column", -1, [] { putsheetcell('x', NEW_ATTR, 79, 5); }},
        {"cell on the title row", -1, [] { putsheetcell('x', NEW_ATTR, 8, 0); }},
        {"cell on the title row, view moved on", 10, [] { putsheetcell('x', NEW_ATTR, 8, 0); }},
        {"cell on the status row", -1, [] { putsheetcell('x', NEW_ATTR, 5, 23); }},
        {"cell below the screen", -1, [] { putsheetcell('x', NEW_ATTR, 39, 25); }},
        {"cell past the last line", 40, [] { putsheetcell('x', NEW_ATTR, 5, 22); }},
        {"kanji with its right half past the margin", -1, [] { putsheetkanji(A[0], A[1], NEW_ATTR, 77, 5); }},
        {"kanji left of the Sheet", -1, [] { putsheetkanji(A[0], A[1], NEW_ATTR, -1, 5); }},
        {"kanji on the status row", -1, [] { putsheetkanji(A[0], A[1], NEW_ATTR, 5, 23); }},
        {"kanji past the last line", 40, [] { putsheetkanji(A[0], A[1], NEW_ATTR, 5, 22); }},
        {"string left of the Sheet", -1, [] { str("xyz", -2); }},
        {"string right of the margin", -1, [] { str("xyz", 78); }},
        {"string before the first line", -1, [] { putsheetstr(bytesof("xyz"), 3, NEW_ATTR, 0, -1, PUT_BOTH); }},
        {"string past the last line", 40, [] { putsheetstr(bytesof("xyz"), 3, NEW_ATTR, 0, 22, PUT_BOTH); }},
        {"stored string left of the Sheet", -1, [] { storestr(bytesof("xyz"), 3, -2, 5); }},
        {"stored string right of the margin", -1, [] { storestr(bytesof("xyz"), 3, 78, 5); }},
        {"stored string past the last line", 40, [] { storestr(bytesof("xyz"), 3, 0, 22); }},
        {"drawn string below the screen", -1, [] { drawstr(bytesof("xyz"), 3, NEW_ATTR, 0, 25); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ed.topLineOffset = static_cast<std::int16_t>(c.topLineOffset);
        const auto sheetBefore = sheet.contents(), codesBefore = codes.contents(), attrsBefore = attrs.contents();

        c.write();

        EXPECT_EQ(sheet.contents(), sheetBefore);
        EXPECT_EQ(codes.contents(), codesBefore);
        EXPECT_EQ(attrs.contents(), attrsBefore);
        EXPECT_TRUE(sheet.guardsintact() && codes.guardsintact() && attrs.guardsintact());
        EXPECT_EQ(ed.sheetHighOffset, 0);
        EXPECT_EQ(ed.sheetUsedLines, 0);
        EXPECT_EQ(ed.modified, 0);
    }

    // A stored string is cut at the margin like a written one.
    ed.topLineOffset = -1;
    storestr(bytesof("abcdefghijkl"), 12, 70, 5);
    EXPECT_EQ(Bytes(reinterpret_cast<const char *>(sheet.inner()) + 4 * 78, 79), Bytes(70, ' ') + "abcdefgh ");

    ed.sheet = ownSheet;
    ed.textVramCodes = ownCodes;
    ed.textVramAttrs = ownAttrs;
}

}  // namespace
