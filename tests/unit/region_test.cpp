/*
 * Tests copying, cutting, placing, picking and moving rectangular blocks of the Sheet, including
 * halves of two-cell characters, the Sheet's edges, scrolling and undo. placeblock(), pickrect()
 * and cmdmove() take their input while they run, so a test queues the mouse actions and keys
 * before the call, and the host plays the actions at idle points. What must be seen in the middle
 * of a call is therefore checked inside a queued action. A screen row plus `ed.topLineOffset`
 * gives the Sheet line.
 */
#include "sheet_fixture.h"
#include "pointer_actions.h"

#include "input/pointer.h"
#include "input/zones.h"
#include "region/region.h"
#include "sheet/undo.h"

#include <cstring>
#include <string>

namespace {

using namespace sheettest;

class RegionTest : public SheetTest {
protected:
    RegionTest() {
        setzones();
        mouseinit();
    }

    // The block lies row after row without separators, so a 2 x 2 block reads as one string of
    // four bytes.
    Bytes clipboard() const { return Bytes(reinterpret_cast<const char *>(ed.clipBuffer), ed.clipRows * ed.clipCols); }
    // `bytes` must hold exactly rows * cols bytes; nothing here checks it.
    void setclipboard(const Bytes &bytes, int rows, int cols) {
        std::memcpy(ed.clipBuffer, bytes.data(), bytes.size());
        ed.clipRows = static_cast<std::int16_t>(rows);
        ed.clipCols = static_cast<std::int16_t>(cols);
    }
    // The cells of the drawing area in the preview colour, as "col,row" words.
    std::string previewcells() const {
        // Goes row by row from the left and ends each word with a space, so an expected string
        // must list the cells in that order.
        std::string cells;
        for (int y = 1; y < ed.statusRow; y++)
            for (int x = 0; x < 80; x++)
                if (attr(x, y) == ed.attrPreview) cells += std::to_string(x) + "," + std::to_string(y) + " ";
        return cells;
    }

    PointerActions pointer{host};
};

// Line 2 (screen row 3) holds "abあc" and line 3 "wxいうz": each edge of a
// region can fall on either half of a character.
TEST_F(RegionTest, CopyTurnsHalvesAtEitherEdgeIntoSpacesAndCutBlanksWholeCharacters) {
    struct Case {
        const char *what;
        int x1, y1, x2, y2;
        Bytes block;
        Bytes line2, line3;  // after the cut
    };
    const Case cases[] = {
        {"whole characters", 2, 3, 3, 3, A, "ab  c", "wx" + I + U + "z"},
        {"left edge on a right half", 3, 3, 4, 3, " c", "ab", "wx" + I + U + "z"},
        {"right edge on a left half", 1, 3, 2, 3, "b ", "a   c", "wx" + I + U + "z"},
        {"one cell on a left half", 2, 3, 2, 3, " ", "ab  c", "wx" + I + U + "z"},
        {"one cell on a right half", 3, 3, 3, 3, " ", "ab  c", "wx" + I + U + "z"},
        {"two rows, both edges cutting", 3, 3, 4, 4, " c  ", "ab", "wx    z"},
        {"corners given the other way", 4, 4, 3, 3, " c  ", "ab", "wx    z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        setline(2, "ab" + A + "c");
        setline(3, "wx" + I + U + "z");
        showrows(1, 4);

        copyrect(c.x1, c.y1, c.x2, c.y2, false);
        EXPECT_EQ(sheetline(2), padded("ab" + A + "c")) << "a copy changes nothing";
        // Emptied so that the block compared below must come from the cut and not from the copy
        // just made.
        ed.clipRows = ed.clipCols = 0;

        copyrect(c.x1, c.y1, c.x2, c.y2, true);
        EXPECT_EQ(clipboard(), c.block);
        EXPECT_EQ(sheetline(2), padded(c.line2));
        EXPECT_EQ(sheetline(3), padded(c.line3));
        EXPECT_EQ(shownline(3), padded(c.line2));
        EXPECT_EQ(shownline(4), padded(c.line3));
        EXPECT_EQ(ed.undoFirstLine, std::min(c.y1, c.y2) - 1);
        EXPECT_EQ(ed.undoLastLine, std::max(c.y1, c.y2) - 1);
    }
}

// A cut is an edit: quitting after it must ask. It leaves the extent alone;
// a copy into the clipboard changes nothing of the Sheet.
TEST_F(RegionTest, ACutMarksTheSheetChangedAndLeavesTheExtent) {
    setline(5, "abcdef");
    copyrect(1, 6, 3, 6, false);
    EXPECT_EQ(sheetline(5), padded("abcdef"));
    EXPECT_EQ(ed.modified, 0);
    copyrect(1, 6, 3, 6, true);
    EXPECT_EQ(sheetline(5), padded("a   ef"));
    EXPECT_EQ(ed.modified, 1);
    EXPECT_EQ(ed.sheetUsedLines, 0);
    EXPECT_EQ(ed.sheetHighOffset, 0);
}

// The 1 x 1 Block "x", or a wider one, placed with a click; the extent reaches
// the last cell the Block covers in its bottom line.
TEST_F(RegionTest, APlacementRaisesTheExtentToTheLastCellOfItsBottomRow) {
    struct Case {
        const char *what;
        int width, top;
        int rows, cols;
        int col, row;  // the click
        int highBefore, usedBefore;
        int high, used;
    };
    const Case cases[] = {
        {"first cell of an empty Sheet", 78, -1, 1, 1, 0, 1, 0, 0, 0, 1},
        {"a Block of 2 x 3 on an empty Sheet", 78, -1, 2, 3, 4, 5, 0, 0, 5 * 78 + 6, 6},
        {"past the right margin: the last column counts", 78, -1, 1, 6, 75, 2, 0, 0, 1 * 78 + 77, 2},
        {"below earlier drawing the extent stays", 78, -1, 1, 1, 3, 2, 900, 12, 900, 12},
        {"rows below the last line: the whole Sheet", 78, 28, 4, 2, 10, 21, 0, 0, 51 * 78, 51},
        {"ending on the last line", 78, 28, 2, 2, 10, 21, 0, 0, 50 * 78 + 11, 51},
        {"width 40", 40, 10, 3, 2, 38, 4, 0, 0, 16 * 40 + 39, 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture set the zones before this width was chosen, so they are set again after it.
        usewidth(c.width);
        setzones();
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        ed.topLineOffset = static_cast<std::int16_t>(c.top);
        ed.sheetHighOffset = static_cast<std::int16_t>(c.highBefore);
        ed.sheetUsedLines = static_cast<std::int16_t>(c.usedBefore);
        ed.modified = 0;
        setclipboard(Bytes(c.rows * c.cols, 'x'), c.rows, c.cols);

        pointer.click(c.col, c.row);
        placeblock(ed.clipBuffer, clipshape(), 1, 1, UNDO_FIRST);

        EXPECT_EQ(ed.sheetHighOffset, c.high);
        EXPECT_EQ(ed.sheetUsedLines, c.used);
        EXPECT_EQ(ed.modified, 1);
        int line = c.row + c.top;
        EXPECT_EQ(sheetline(line).substr(c.col, std::min(c.cols, c.width - c.col)),
                  Bytes(std::min(c.cols, c.width - c.col), 'x'));
        EXPECT_EQ(ed.undoFirstLine, line);
        // Rows that fall below the Sheet are not part of the undo range: it stops at the last
        // line.
        EXPECT_EQ(ed.undoLastLine, std::min(line + c.rows - 1, ed.sheetLines - 1));
    }
}

TEST_F(RegionTest, ThePreviewFollowsThePointerAndTheClickPlacesWhereItIs) {
    setclipboard("ab"
                 "cd",
                 2, 2);
    pointer.move(10, 4);
    pointer.move(11, 4);
    // Runs after both moves, so it also shows that the preview at 10,4 was taken away when the
    // pointer went on.
    host.input.push_back([this](Machine &m) {
        EXPECT_EQ(previewcells(), "11,4 12,4 11,5 12,5 ");
        // The click comes with a move to another cell.
        m.mouse.moveTo(cellcentrex(20), cellcentrey(8));
        m.mouse.press(MouseDriver::LEFT);
        m.mouse.release(MouseDriver::LEFT);
    });
    placeblock(ed.clipBuffer, clipshape(), 5, 2, UNDO_FIRST);
    EXPECT_EQ(previewcells(), "");
    EXPECT_EQ(sheetline(7).substr(18, 4), "  ab");
    EXPECT_EQ(sheetline(8).substr(18, 4), "  cd");
    EXPECT_EQ(shownline(8).substr(20, 2), "ab");
}

TEST_F(RegionTest, NoPlacementWithoutOneClickInTheDrawingArea) {
    struct Case {
        const char *what;
        std::function<void()> end;
        std::string previewLeft;
    };
    const Case cases[] = {
        {"right click", [this] { pointer.click(6, 3, MouseDriver::RIGHT); }, ""},
        {"Esc", [this] { typeKeys("\x1b"); }, ""},
        {"a click right of the Sheet's columns", [this] { pointer.click(78, 3); }, ""},
        {"two clicks in one poll", [this] { pointer.click(6, 3, MouseDriver::LEFT, 2); }, "6,3 7,3 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setclipboard("ab", 1, 2);
        // Queued ahead of the ending action, so that a preview stands at 6,3 when the ending
        // arrives.
        pointer.move(6, 3);
        c.end();
        placeblock(ed.clipBuffer, clipshape(), 6, 3, UNDO_FIRST);
        EXPECT_EQ(previewcells(), c.previewLeft);
        EXPECT_EQ(sheetline(2), padded(""));
        EXPECT_EQ(ed.modified, 0);
        EXPECT_EQ(ed.undoFirstLine, -1);
        // The double click leaves its preview on the screen, so the rows are drawn afresh to keep
        // one case from colouring the next.
        redrawrows(1, ed.statusRow - 1);
    }
}

// Resting below the drawing area scrolls one line per idle point, each of
// them paced, so the host lets the repeat interval pass between two lines.
TEST_F(RegionTest, RestingBelowTheDrawingAreaScrollsOneLinePerPacedIdlePoint) {
    setclipboard("ab", 1, 2);
    pointer.move(30, 23);
    std::vector<int> tops;
    int pacedBefore = 0;
    // These actions write to locals of the test by reference, which holds because placeblock()
    // plays them before it returns.
    for (int i = 0; i < 4; i++)
        host.input.push_back([&](Machine &) {
            tops.push_back(ed.topLineOffset);
            pacedBefore = host.pacedIdlePoints();
        });
    typeKeys("\x1b");
    int pacedAtStart = host.pacedIdlePoints();
    placeblock(ed.clipBuffer, clipshape(), 6, 3, UNDO_FIRST);
    // The view started at -1, so it has already moved two lines when the first of these actions
    // notes it.
    EXPECT_EQ(tops, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_GE(pacedBefore - pacedAtStart, 4);
}

TEST_F(RegionTest, AtTheEndOfTheSheetRestingScrollsNoMoreAndWaitsForInput) {
    setclipboard("ab", 1, 2);
    // The lowest view: the row above the status row shows the last line, for example 51 - 23 = 28,
    // and 28 + 22 = 50.
    ed.topLineOffset = static_cast<std::int16_t>(ed.sheetLines - ed.statusRow);
    pointer.move(30, 23);
    // Lets an idle point pass after the move before the paced ones are counted.
    host.input.push_back([](Machine &) {});
    int pacedAtStart = 0;
    host.input.push_back([&](Machine &) { pacedAtStart = host.pacedIdlePoints(); });
    host.input.push_back([](Machine &) {});
    host.input.push_back([](Machine &) {});
    // Differs from the starting value of `pacedAtStart`, so the comparison fails if the counting
    // actions never run.
    int pacedAtEnd = -1;
    host.input.push_back([&](Machine &) { pacedAtEnd = host.pacedIdlePoints(); });
    typeKeys("\x1b");
    placeblock(ed.clipBuffer, clipshape(), 6, 3, UNDO_FIRST);
    EXPECT_EQ(ed.topLineOffset, ed.sheetLines - ed.statusRow);
    EXPECT_EQ(pacedAtEnd, pacedAtStart);
}

TEST_F(RegionTest, PickedCornersComeUnorderedAndACancelGivesNine) {
    pointer.click(20, 10);
    pointer.move(12, 4);
    host.input.push_back([this](Machine &m) {
        for (int y = 1; y < ed.statusRow; y++)
            for (int x = 0; x < 80; x++) {
                // An ASSERT returns from this action only, so a mismatch also skips the press that
                // would choose the second corner.
                bool inside = x >= 12 && x <= 20 && y >= 4 && y <= 10;
                ASSERT_EQ(attr(x, y) == ed.attrTextReverse, inside) << x << "," << y;
            }
        m.mouse.press(MouseDriver::LEFT);
    });
    std::int16_t x1, y1, x2, y2;
    EXPECT_EQ(pickrect(x1, y1, x2, y2), PICK_CHOSEN);
    // The corners come back in the order of the clicks, not sorted; copyrect() accepts them either
    // way round.
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{20, 10, 12, 4}));
    EXPECT_EQ(attr(15, 7), ed.attrText);

    pointer.click(20, 10);
    pointer.move(12, 4);
    pointer.click(13, 5, MouseDriver::RIGHT);
    EXPECT_EQ(pickrect(x1, y1, x2, y2), PICK_CANCELLED);
    EXPECT_EQ(attr(15, 7), ed.attrText);

    typeKeys("\x1b");
    EXPECT_EQ(pickrect(x1, y1, x2, y2), PICK_CANCELLED);
}

TEST_F(RegionTest, AMoveOntoItselfIsTakenBackByOneUndo) {
    setline(2, "ab" + A + "c");
    setline(3, "wx" + I + U + "z");
    setline(4, "0123456789");
    const Bytes before(reinterpret_cast<const char *>(ed.sheet), SHEET_BYTES);
    pointer.click(1, 3);
    pointer.click(5, 5);
    pointer.click(3, 4);
    cmdmove();
    EXPECT_EQ(sheetline(3), padded("w  b" + A + "c"));
    EXPECT_EQ(ed.modified, 1);
    undo();
    EXPECT_EQ(Bytes(reinterpret_cast<const char *>(ed.sheet), SHEET_BYTES), before);
}

}  // namespace
