/*
 * Feeds pointer moves, clicks and keys to the second half of drawing a line, where a preview runs
 * from a fixed start cell to the pointer. Most tests place the cursor, queue the input and call
 * lineend(), whose result is LINE_START when the end point is settled or given up and LINE_END
 * when it is still open. They then compare the preview cells, the Sheet or the undo mark. Two
 * tests go through linemode() instead, which runs until S leaves it.
 */
#include "editor_fixture.h"
#include "pointer_actions.h"

#include "input/pointer.h"
#include "input/zones.h"
#include "modes/dotmode.h"
#include "modes/linemode.h"
#include "sheet/sheet.h"

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

using Cell = std::pair<int, int>;

class LineEndTest : public EditorTest {
protected:
    LineEndTest() {
        setzones();
        mouseinit();
        selectcell('1');  // '*'
    }

    // The drawing-area cells that show the preview attribute.
    std::set<Cell> previewcells() const {
        std::set<Cell> cells;
        for (int y = 1; y < ed.statusRow; y++)
            for (int x = 0; x < 80; x++)
                if (attr(x, y) == ed.attrPreview) cells.insert({x, y});
        return cells;
    }
    static std::set<Cell> rowrun(int row, int from, int to) {
        std::set<Cell> cells;
        for (int x = from; x <= to; x++) cells.insert({x, row});
        return cells;
    }
    // Checks at the next idle point, before the next input.
    void expectpreview(std::set<Cell> cells, const char *when) {
        // The check uses up an idle point, so it runs the next queued input itself and the program
        // still gets one input per poll. Something has to be queued behind it, and not another
        // check: the entry stays at the front while it runs, and a check there would call itself.
        host.input.push_back([this, cells, when](Machine &) {
            EXPECT_EQ(previewcells(), cells) << when;
            host.input.front()(machine);
            host.input.pop_front();
        });
    }
    std::string sheetrow(int row, int from, int to) const {
        // topLineOffset turns a screen row into a line of the Sheet, which is stored as rows of
        // sheetWidth bytes.
        return std::string(reinterpret_cast<const char *>(ed.sheet) + (row + ed.topLineOffset) * ed.sheetWidth + from,
                           to - from + 1);
    }
    bool sheetblank() const {
        for (int i = 0; i < SHEET_BYTES; i++)
            if (ed.sheet[i] != 0x20) return false;
        return true;
    }

    PointerActions pointer{host};
};

TEST_F(LineEndTest, ThePreviewFollowsThePointerLeavesWithItAndComesBack) {
    movecursor(2, 3);
    pointer.move(8, 3);
    expectpreview(rowrun(3, 2, 8), "after moving right");
    pointer.move(8, 6);
    // Six columns across and three rows down: one cell for each column, with the row going down at
    // columns 4, 6 and 8.
    expectpreview({{2, 3}, {3, 3}, {4, 4}, {5, 4}, {6, 5}, {7, 5}, {8, 6}}, "after moving down");
    pointer.move(8, ed.statusRow);
    expectpreview({}, "on the status row");
    pointer.move(5, 3);
    expectpreview(rowrun(3, 2, 5), "back in the drawing area");
    pointer.click(5, 3);

    EXPECT_EQ(lineend(2, 3), LINE_START);
    EXPECT_TRUE(host.input.empty());
    EXPECT_EQ(previewcells(), std::set<Cell>{});
    EXPECT_EQ(sheetrow(3, 0, 7), "  ****  ");
    EXPECT_EQ(ed.undoFirstLine, 2);
}

TEST_F(LineEndTest, TwoPressesInOnePollNeitherConfirmNorCancel) {
    for (int button : {MouseDriver::LEFT, MouseDriver::RIGHT}) {
        SCOPED_TRACE(button);
        movecursor(2, 3);
        pointer.move(6, 3);
        pointer.click(6, 3, button, 2);
        EXPECT_EQ(lineend(2, 3), LINE_END);
        EXPECT_EQ(previewcells(), rowrun(3, 2, 6));
        EXPECT_TRUE(sheetblank());
        EXPECT_EQ(ed.undoFirstLine, -1);
        // The open end point leaves its preview on the screen; redrawing removes it before the
        // next button is tried.
        redrawrows(1, ed.statusRow - 1);
    }
}

TEST_F(LineEndTest, ACancelRemovesThePreviewAndSavesNothing) {
    struct Case {
        const char *what;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"right click", [this] { pointer.click(6, 3, MouseDriver::RIGHT); }},
        {"Esc", [this] { typeKeys("\x1b"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        movecursor(2, 3);
        pointer.move(6, 3);
        c.cancel();
        // A confirm returns LINE_START too, so the blank Sheet and the undo mark of -1 are what
        // tell a cancel apart.
        EXPECT_EQ(lineend(2, 3), LINE_START);
        EXPECT_EQ(previewcells(), std::set<Cell>{});
        EXPECT_TRUE(sheetblank());
        EXPECT_EQ(ed.undoFirstLine, -1);
    }
}

TEST_F(LineEndTest, AConfirmOutsideTheDrawingAreaDrawsNothing) {
    movecursor(2, 3);
    pointer.move(6, 3);
    pointer.move(6, ed.statusRow);
    pointer.click(6, ed.statusRow);
    EXPECT_EQ(lineend(2, 3), LINE_START);
    EXPECT_EQ(previewcells(), std::set<Cell>{});
    EXPECT_TRUE(sheetblank());
}

TEST_F(LineEndTest, EnterConfirmsAtThePointerCell) {
    movecursor(2, 3);
    pointer.move(9, 3);
    typeKeys("\r");
    EXPECT_EQ(lineend(2, 3), LINE_START);
    EXPECT_EQ(sheetrow(3, 0, 10), "  ******** ");
}

TEST_F(LineEndTest, AConfirmAndACancelInOnePollKeepTheRun) {
    movecursor(2, 3);
    // One callback makes both clicks, so a single poll reports a confirm and a cancel. The confirm
    // wins and the run covers columns 2 to 6.
    host.input.push_back([](Machine &m) {
        m.mouse.moveTo(cellcentrex(6), cellcentrey(3));
        for (int button : {MouseDriver::LEFT, MouseDriver::RIGHT}) {
            m.mouse.press(button);
            m.mouse.release(button);
        }
    });
    EXPECT_EQ(lineend(2, 3), LINE_START);
    EXPECT_EQ(sheetrow(3, 0, 7), "  ***** ");
    EXPECT_EQ(previewcells(), std::set<Cell>{});
    EXPECT_EQ(attr(4, 3), ed.attrText);
}

TEST_F(LineEndTest, KeysTypedBeforeTheStartPointAreDropped) {
    movecursor(2, 3);
    // Reading the pointer takes one waiting key; the flush drops the rest.
    machine.keyboard.enter("\r\r");
    pointer.click(6, 3, MouseDriver::RIGHT);
    EXPECT_EQ(lineend(2, 3), LINE_START);
    // An Enter that got through would confirm before the right click could cancel.
    EXPECT_TRUE(sheetblank());
}

TEST_F(LineEndTest, EscAfterAnUnfinishedEndPointOnlyRemovesThePreview) {
    pointer.click(2, 3);
    pointer.click(6, 3, MouseDriver::LEFT, 2);
    typeKeys("\x1b");
    expectpreview({}, "after Esc");
    // Had Esc opened the menu, S would not leave line mode.
    typeKeys("S");
    EXPECT_EQ(linemode(), MODE_DOT);
    EXPECT_TRUE(host.input.empty());
    EXPECT_TRUE(sheetblank());
}

TEST_F(LineEndTest, AFixedRunIsUndoneWithU) {
    // The run covers (2,3), (3,4), (4,5) and (5,6), so it passes beside this a. Undo has to blank
    // the run and leave the a where it is.
    ed.sheet[(4 + ed.topLineOffset) * ed.sheetWidth + 5] = 'a';
    pointer.click(2, 3);
    pointer.click(5, 6);
    typeKeys("US");
    EXPECT_EQ(linemode(), MODE_DOT);
    EXPECT_EQ(sheetrow(3, 0, 7), "        ");
    EXPECT_EQ(sheetrow(4, 0, 7), "     a  ");
    EXPECT_EQ(sheetrow(6, 0, 7), "        ");
}

}  // namespace
