/*
 * Drives dot mode through simulated keys and pointer actions, then checks the Sheet bytes, the
 * undo state and the text screen. A test queues its input on the host first and then runs the
 * mode, which plays the queue until a key or click ends it. The palette tests skip the loop and
 * call selectcell and steppage directly. All share the global editor state ed, so a loop over
 * several cases has to reset whatever the previous case wrote.
 */
#include "editor_fixture.h"
#include "pointer_actions.h"

#include "input/pointer.h"
#include "input/zones.h"
#include "modes/dotmode.h"
#include "modes/linemode.h"
#include "core/bytes.h"
#include "screen/cells.h"
#include "screen/frame.h"

#include <cstring>
#include <string>

namespace {

class DotModeTest : public EditorTest {
protected:
    DotModeTest() {
        setzones();
        mouseinit();
        // Cell 0 holds the single-byte star, so a test that selects nothing else places '*'.
        selectcell('1');
    }

    // Runs dot mode over the queued input, then leaves it with S.
    void rundotmode() {
        // S goes in behind the test's own input, so the mode ends only after that input. The empty
        // queue then proves that no earlier event ended the mode too soon.
        typeKeys("S");
        EXPECT_EQ(dotmode(), MODE_LINE);
        EXPECT_TRUE(host.input.empty());
    }

    // The Sheet line shown on screen row `row` with double-byte pairs as '#'
    // and their second bytes as '_'.
    std::string sheetrow(int row) const {
        std::string line = sheetline(row + ed.topLineOffset);
        for (std::size_t i = 0; i < line.size(); i++) {
            // The second byte is stepped over and never classified, because it can lie in the lead
            // byte range itself, as in 81h 81h. A lead byte in the last column has no partner and
            // stays unchanged.
            if (kanjitype(static_cast<std::uint8_t>(line[i]), BYTE_SINGLE) == BYTE_LEAD && i + 1 < line.size()) {
                line[i] = '#';
                line[++i] = '_';
            }
        }
        return line;
    }

    PointerActions pointer{host};
};

std::string cellbytes(int page, int cell) {
    return std::string(reinterpret_cast<const char *>(ed.palette[page][cell]), 2);
}

TEST_F(DotModeTest, DigitsSelectCellsInTheOrderOfTheStatusRow) {
    struct Case {
        std::uint8_t key;
        int cell;
        const char *character;
    };
    const Case cases[] = {{'1', 0, "* "}, {'2', 1, "  "}, {'5', 4, "\x81\xA3"}, {'0', 9, "\x81\xA1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        selectcell(c.key);
        EXPECT_EQ(ed.paletteCell, c.cell);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(ed.currentChar), 2), c.character);
        // Each cell takes two status row columns with a gap of one: cell 0 is at 15 and 16, cell 9
        // at 42 and 43. Checking all cells also shows that the previous case's highlight was
        // removed.
        for (int i = 0; i < PALETTE_CELLS; i++) {
            std::uint8_t expected = i == c.cell ? ed.attrMenuReverse : ed.attrText;
            EXPECT_EQ(attr(15 + 3 * i, ed.statusRow), expected) << "cell " << i;
            EXPECT_EQ(attr(16 + 3 * i, ed.statusRow), expected) << "cell " << i;
        }
    }
}

TEST_F(DotModeTest, PageStepsSkipEmptyPagesAndWrapAround) {
    struct Case {
        const char *keys;
        int pages[5];
    };
    // Only pages 0 to 3 hold characters at the start, so N on page 3 and P on page 0 jump over the
    // empty pages between them.
    const Case cases[] = {{"NNNN", {1, 2, 3, 0}}, {"PPPP", {3, 2, 1, 0}}, {"NP", {1, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        ed.palettePage = 0;
        for (int i = 0; c.keys[i]; i++) {
            steppage(c.keys[i]);
            EXPECT_EQ(ed.palettePage, c.pages[i]) << "step " << i;
        }
    }
}

TEST_F(DotModeTest, APageStepKeepsTheCellNumberAndShowsTheNewPage) {
    selectcell('6');
    steppage('N');
    EXPECT_EQ(ed.palettePage, 1);
    EXPECT_EQ(ed.paletteCell, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(ed.currentChar), 2), cellbytes(1, 5));
    // Page 1 is shown: its cell 5 is the single-byte middle dot A5h.
    EXPECT_EQ(code(15 + 3 * 5, ed.statusRow), 0xA5);
    EXPECT_EQ(attr(15 + 3 * 5, ed.statusRow), ed.attrMenuReverse);
}

TEST_F(DotModeTest, AnEmptyCellOfTheNextPageMakesTheCurrentCharacterASpace) {
    // Both bytes are blanked before the step, since steppage reloads the current character from
    // the new page.
    ed.palette[1][5][0] = 0x20;
    ed.palette[1][5][1] = 0x20;
    selectcell('6');
    steppage('N');
    EXPECT_EQ(ed.currentChar[0], 0x20);
    EXPECT_EQ(ed.currentChar[1], 0x20);
}

TEST_F(DotModeTest, WithEveryPageEmptyAHundredStepsMoveThePageByFour) {
    std::memset(ed.palette, 0x20, sizeof ed.palette);
    ed.palettePage = 0;
    steppage('N');
    // The search gives up after 100 steps over 16 pages. As 100 = 6 * 16 + 4, N goes from 0 to 4,
    // and P from 0 goes to -4, which wraps to 12.
    EXPECT_EQ(ed.palettePage, 4);
    steppage('P');
    EXPECT_EQ(ed.palettePage, 0);
    steppage('P');
    EXPECT_EQ(ed.palettePage, 12);
}

TEST_F(DotModeTest, AClickPutsTheCharacterOnlyWhereItFitsOnTheSheet) {
    struct Case {
        const char *what;
        std::uint8_t cellkey;
        int col;
        const char *tail;  // Sheet columns 74..77 of row 5
    };
    // The Sheet is 78 columns wide, so 77 is the last column for a single byte and 76 for a pair.
    // A pair clicked at 77 is dropped whole; neither half is written and it is not moved left.
    const Case cases[] = {
        {"single at the last column", '1', 77, "   *"},
        {"single right of the Sheet", '1', 78, "    "},
        {"single at the ruler's second column", '1', 79, "    "},
        {"double at the last but one column", '0', 76, "  #_"},
        {"double at the last column", '0', 77, "    "},
        {"double right of the Sheet", '0', 78, "    "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        selectcell(c.cellkey);
        pointer.click(c.col, 5);
        rundotmode();
        EXPECT_EQ(sheetrow(5).substr(74), c.tail);
    }
}

TEST_F(DotModeTest, APlacementDropsBothUndoSnapshots) {
    drawline(2, 3, 9, 3, '*', 0x20, ed.attrText, DRAW_COMMIT);
    ASSERT_NE(ed.undoFirstLine, -1);
    // A single drawline fills only the first snapshot, so the second is marked as present by hand.
    // Without this the last check would pass even if the placement left it alone.
    ed.undoFirstLine2 = ed.undoFirstLine;
    pointer.click(20, 10);
    rundotmode();
    EXPECT_EQ(ed.undoFirstLine, -1);
    EXPECT_EQ(ed.undoFirstLine2, -1);
}

TEST_F(DotModeTest, ADoubleByteDragPaintsOnlyColumnsOfTheStartsParity) {
    struct Case {
        int start;
        const char *row;  // Sheet columns 8..19 of row 6
    };
    // From 10 the drag sees columns 10 to 16 and puts pairs at 10, 12, 14 and 16. A pair at 11
    // would overwrite the second half of the one at 10.
    const Case cases[] = {{10, "  #_#_#_#_  "}, {11, "   #_#_#_#_ "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        selectcell('0');
        pointer.down(c.start, 6);
        for (int col = c.start + 1; col <= c.start + 6; col++) pointer.move(col, 6);
        pointer.up();
        rundotmode();
        EXPECT_EQ(sheetrow(6).substr(8, 12), c.row);
    }
}

TEST_F(DotModeTest, ASingleByteDragPaintsEveryCellSeenAndNothingRightOfTheSheet) {
    pointer.down(74, 8);
    pointer.move(75, 8);
    pointer.move(77, 9);  // the cell in between is not seen by a poll
    pointer.move(78, 9);
    pointer.move(79, 10);
    pointer.up();
    rundotmode();
    EXPECT_EQ(sheetrow(8).substr(72), "  **  ");
    // Column 76 stays blank: only polled cells are painted, with no line drawn between them.
    EXPECT_EQ(sheetrow(9).substr(72), "     *");
    EXPECT_EQ(sheetrow(10).substr(72), "      ");
}

TEST_F(DotModeTest, LeavingTheDrawingAreaEndsTheDragForGood) {
    pointer.down(10, 21);
    pointer.move(11, 22);
    pointer.move(12, ed.statusRow);  // onto the status row
    pointer.move(13, 22);            // back, the button still down
    pointer.up();
    rundotmode();
    EXPECT_EQ(sheetrow(21).substr(8, 6), "  *   ");
    // Column 13 would be the last character here. It stays blank although the button was still
    // down on the way back.
    EXPECT_EQ(sheetrow(22).substr(8, 6), "   *  ");
}

TEST_F(DotModeTest, EnterPlacesAtTheCellPassedInNotAtTheMovedPointer) {
    movecursor(30, 4);
    pointer.move(50, 12);  // no click: the event reader keeps the cell it was given
    typeKeys("\r");
    rundotmode();
    EXPECT_EQ(sheetrow(4)[30], '*');
    EXPECT_EQ(sheetrow(12)[50], ' ');
}

TEST_F(DotModeTest, UndoAfterAPlacementOnlyRedraws) {
    drawline(2, 3, 9, 3, '*', 0x20, ed.attrText, DRAW_COMMIT);
    pointer.click(20, 3);
    // A preview left on the screen shows that the rows were redrawn.
    putcell('x', ed.attrPreview, 40, 12);
    typeKeys("U");
    rundotmode();
    // The line and the later star both survive, because the placement had already dropped the
    // snapshot that U would restore.
    EXPECT_EQ(sheetrow(3).substr(0, 22), "  ********          * ");
    EXPECT_EQ(code(40, 12), ' ');
    EXPECT_EQ(attr(40, 12), ed.attrText);
}

TEST_F(DotModeTest, ModeKeysLeaveDotMode) {
    typeKeys("c");
    EXPECT_EQ(dotmode(), MODE_TEXT);
    pointer.click(4, ed.statusRow);  // the mode name
    EXPECT_EQ(dotmode(), MODE_LINE);
}

TEST_F(DotModeTest, KeysWithoutACommandChangeNothing) {
    // A redraw of the rows or of the mode name would remove these marks.
    host.input.push_back([](Machine &) {
        // The marks are written from the input queue, so they appear when the mode is already
        // running and its own start-up drawing cannot erase them.
        putcell('x', ed.attrPreview, 40, 12);
        putcell('y', ed.attrText, 5, 24);
    });
    typeKeys("*");
    pointer.click(30, 0);   // 'T', the title row
    // Column 20 is the gap between cell 1 (18, 19) and cell 2 (21, 22).
    pointer.click(20, 24);  // no zone
    typeKeys("XZ!");
    rundotmode();
    EXPECT_EQ(code(40, 12), 'x');
    EXPECT_EQ(code(5, 24), 'y');
    for (int i = 0; i < SHEET_BYTES; i++) ASSERT_EQ(ed.sheet[i], 0x20);
}

}  // namespace
