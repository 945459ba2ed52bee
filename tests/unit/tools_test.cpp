/*
 * Exercises boxes, ruled lines, the picker, the fill and the history through the real mode loops.
 * A test queues keys, clicks and checks, then run() adds the key that leaves the mode and plays
 * the queue to its end. Results are read from the Sheet memory, the preview colour on the screen,
 * the palette row and the undo fields. Existing drawings are put straight into the Sheet
 * beforehand, so the flags and extents show only what the tools did.
 */
#include "editor_fixture.h"
#include "pointer_actions.h"

#include "core/bytes.h"
#include "input/pointer.h"
#include "core/options.h"
#include "input/zones.h"
#include "modes/dotmode.h"
#include "modes/linemode.h"
#include "screen/frame.h"
#include "screen/statusrow.h"
#include "sheet/sheet.h"
#include "sheet/undo.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The drawing tools as the user reaches them: keys and clicks in dot mode and
// line mode, checked on the Sheet and the screen.
class ToolsTest : public EditorTest {
protected:
    ToolsTest() {
        setzones();
        mouseinit();
        // Page 4: ruled lines, a plain double byte and single bytes.
        parsepalette(sjis("─│━┃■*#").c_str(), 4);
        // Keys count the cells from 1 and paletteCell counts them from 0: ■ is key 5 and cell 4, #
        // is key 7 and cell 6.
        ed.palettePage = 4;
        selectcell('1');
    }

    // The result is dereferenced unchecked, so the text must have a Shift_JIS form.
    static std::string sjis(const char *utf8) { return *charset::utf8tosjis(utf8); }

    // Runs dot mode (or line mode) over the queued input, then leaves it.
    void run(EditorMode mode = MODE_DOT) {
        // The S is queued last and ends the mode, so everything a test wants played has to be
        // queued before run() is called. Each mode returns the other one on S.
        typeKeys("S");
        EXPECT_EQ(mode == MODE_DOT ? dotmode() : linemode(), mode == MODE_DOT ? MODE_LINE : MODE_DOT);
        EXPECT_TRUE(host.input.empty());
    }
    // Screen row `row`'s Sheet line, columns from..to, as UTF-8.
    std::string sheettext(int row, int from = 0, int to = 20) const {
        const char *line = reinterpret_cast<const char *>(ed.sheet) + (row + ed.topLineOffset) * ed.sheetWidth;
        std::string text = charset::sjistoutf8(std::string(line + from, to - from + 1));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // Writes past the sheet model: modified, sheetUsedLines and the undo snapshots stay as they
    // were. The text must fit in the line, as nothing limits the copy.
    void putline(int row, int col, const char *utf8) {
        const std::string bytes = sjis(utf8);
        std::memcpy(ed.sheet + (row + ed.topLineOffset) * ed.sheetWidth + col, bytes.data(), bytes.size());
    }
    int previewcount() const {
        int n = 0;
        // Row 0 and the status row are left out, so only preview cells over the drawing area
        // count.
        for (int y = 1; y < ed.statusRow; y++)
            for (int x = 0; x < 80; x++) n += attr(x, y) == ed.attrPreview;
        return n;
    }
    // Checks at the next idle point, before the next input.
    void atidle(std::function<void()> check) {
        // Shares its idle point with the input queued after it, which it runs itself. That input
        // must exist and must not be another atidle() check.
        host.input.push_back([this, check](Machine &) {
            check();
            host.input.front()(machine);
            host.input.pop_front();
        });
    }

    PointerActions pointer{host};
};

// --- B: boxes ---

TEST_F(ToolsTest, ABoxFollowsItsFarCornerAndAClickDrawsIt) {
    typeKeys("B");
    pointer.click(2, 3);
    pointer.move(9, 5);
    atidle([this] {
        // The box covers columns 2 to 9, four pairs wide. The top and bottom rows have 8 cells
        // each and the middle row has two side pairs, 4 cells, so 20 in all.
        EXPECT_EQ(previewcount(), 4 * 2 + 2 * 2 + 4 * 2) << "four pairs on two rows, two between";
        EXPECT_EQ(sheettext(3), "") << "the preview is on the screen only";
    });
    // Columns 8 and 9 are the same pair, so this click ends the box where the preview at column 9
    // showed it.
    pointer.click(8, 5);
    run();
    EXPECT_EQ(sheettext(3), "  ┌──┐");
    EXPECT_EQ(sheettext(4), "  │    │");
    EXPECT_EQ(sheettext(5), "  └──┘");
    EXPECT_EQ(previewcount(), 0);
    EXPECT_EQ(ed.modified, 1);
    EXPECT_EQ(ed.sheetUsedLines, 5);
}

TEST_F(ToolsTest, ABoxGivenUpOrClickedTwiceLeavesTheSheet) {
    struct Case {
        const char *what;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"Esc", [this] { typeKeys("\x1b"); }},
        {"a right click", [this] { pointer.click(8, 8, MouseDriver::RIGHT); }},
        {"two clicks in one poll", [this] { pointer.click(8, 8, MouseDriver::LEFT, 2); }},
    };
    // The cases share one Sheet, so a box drawn by one of them would also fail those after it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        typeKeys("B");
        pointer.click(2, 3);
        pointer.move(8, 8);
        c.end();
        run();
        EXPECT_EQ(sheettext(3), "");
        EXPECT_EQ(previewcount(), 0);
        EXPECT_EQ(ed.modified, 0);
    }
}

TEST_F(ToolsTest, BoxesJoinTheRuledLinesTheyMeetAndUTakesOneBack) {
    putline(4, 0, "──────────");
    typeKeys("B");
    pointer.click(2, 2);
    pointer.click(6, 6);
    run();
    EXPECT_EQ(sheettext(2), "  ┌─┐");
    // The sides of the box fall on the pairs at columns 2 and 6 and become crossings there; the
    // pair between them keeps its line.
    EXPECT_EQ(sheettext(4), "─┼─┼──────");
    EXPECT_EQ(sheettext(6), "  └─┘");
    typeKeys("U");
    run();
    EXPECT_EQ(sheettext(2), "");
    EXPECT_EQ(sheettext(4), "──────────");
}

TEST_F(ToolsTest, ABoldBoxInLineModeAndAPlainOneOfSingleBytes) {
    typeKeys("3B");  // ━
    pointer.click(0, 2);
    pointer.click(4, 3);
    run(MODE_LINE);
    EXPECT_EQ(sheettext(2), "┏━┓");
    EXPECT_EQ(sheettext(3), "┗━┛");
    typeKeys("6B");  // '*'
    // The second corner is left of the first, so the corners may come in either order. Single
    // bytes are not paired: columns 7 to 10 give four characters.
    pointer.click(10, 5);
    pointer.click(7, 7);
    run();
    EXPECT_EQ(sheettext(5), "       ****");
    EXPECT_EQ(sheettext(6), "       *  *");
    EXPECT_EQ(sheettext(7), "       ****");
}

// --- ruled lines in line mode ---

TEST_F(ToolsTest, LineRunsAcrossRuledLinesJoinThemInThePreviewAndTheRun) {
    putline(3, 4, "│");
    putline(4, 4, "┃");
    typeKeys("S");
    EXPECT_EQ(dotmode(), MODE_LINE);
    pointer.click(0, 3);
    pointer.move(10, 3);
    // Column 4 already holds │, so the preview must show the crossing before the second click
    // writes it.
    atidle([this] { EXPECT_EQ(sjisRow(3, 4, 5), sjis("┼")) << "the preview joins"; });
    pointer.click(10, 3);
    pointer.click(0, 4);
    pointer.click(10, 4);
    run(MODE_LINE);
    EXPECT_EQ(sheettext(3), "──┼───");
    // The join keeps the weight of each line: a thin run over the bold ┃ gives ╂, not ┼.
    EXPECT_EQ(sheettext(4), "──╂───");
}

TEST_F(ToolsTest, TheEndsOfARuledRunMakeTeesWhereTheyMeetALine) {
    typeKeys("B");
    pointer.click(2, 2);
    pointer.click(14, 8);
    run();
    typeKeys("2");  // │
    pointer.click(8, 2);
    pointer.click(8, 8);
    typeKeys("1");  // ─
    // This run starts and ends on the sides of the box and crosses the vertical run at column 8,
    // so one run gives ├, ┼ and ┤.
    pointer.click(2, 5);
    pointer.click(14, 5);
    pointer.click(20, 3);  // a run with no line at its ends
    pointer.click(24, 3);
    run(MODE_LINE);
    EXPECT_EQ(sheettext(2), "  ┌──┬──┐");
    EXPECT_EQ(sheettext(5), "  ├──┼──┤");
    EXPECT_EQ(sheettext(8), "  └──┴──┘");
    EXPECT_EQ(sheettext(3, 0, 30), "  │    │    │    ───");
}

// --- K and the middle click: the picker ---

TEST_F(ToolsTest, PickingACharacterOfThePageSelectsItsCell) {
    putline(5, 10, "#■");
    // The # takes column 10 and ■ takes 11 and 12. Picking from column 12 must still yield the
    // whole character.
    pointer.move(12, 5);  // the second half of ■
    typeKeys("K");
    run();
    EXPECT_EQ(ed.paletteCell, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(ed.currentChar), 2), sjis("■"));
    EXPECT_EQ(attr(palettecolumn(4), ed.statusRow), ed.attrMenuReverse);
    EXPECT_EQ(attr(palettecolumn(0), ed.statusRow), ed.attrText);
    pointer.click(10, 5, MouseDriver::MIDDLE);
    run();
    EXPECT_EQ(ed.paletteCell, 6);
    EXPECT_EQ(ed.currentChar[0], '#');
    // A single byte character has a blank as its second byte.
    EXPECT_EQ(ed.currentChar[1], 0x20);
}

TEST_F(ToolsTest, ACharacterNoneOfThePagesShowsOnAPlaceOfItsOwnUntilACellIsChosen) {
    putline(5, 10, "あ");
    pointer.click(10, 5, MouseDriver::MIDDLE);
    pointer.click(20, 8);  // draws with it
    run();
    EXPECT_EQ(sheettext(8, 20, 21), "あ");
    // paletteCell keeps its old value while the picked character is in use, so it does not tell by
    // itself which cell is highlighted.
    EXPECT_EQ(ed.paletteCell, 0) << "the selection stays";
    EXPECT_EQ(sjisRow(ed.statusRow, PICKED_COLUMN, PICKED_COLUMN + 1), sjis("あ"));
    EXPECT_EQ(attr(PICKED_COLUMN, ed.statusRow), ed.attrMenuReverse);
    EXPECT_EQ(attr(palettecolumn(0), ed.statusRow), ed.attrText) << "no cell of the page is highlighted";
    dispstatus();
    EXPECT_EQ(attr(palettecolumn(0), ed.statusRow), ed.attrText) << "nor after the status row is drawn again";
    typeKeys("2");
    run();
    EXPECT_EQ(sjisRow(ed.statusRow, PICKED_COLUMN, PICKED_COLUMN + 1), "  ");
    EXPECT_EQ(attr(palettecolumn(1), ed.statusRow), ed.attrMenuReverse);
}

TEST_F(ToolsTest, NothingIsPickedOffTheSheetsCells) {
    // The second half would lie beyond the last column, on the next line, so this cell must not be
    // picked as a character.
    ed.sheet[(5 + ed.topLineOffset) * ed.sheetWidth + ed.sheetWidth - 1] = 0x82;  // a lead byte alone
    pointer.click(ed.sheetWidth - 1, 5, MouseDriver::MIDDLE);
    pointer.click(ed.sheetWidth, 6, MouseDriver::MIDDLE);  // the ruler
    pointer.click(30, ed.statusRow, MouseDriver::MIDDLE);
    pointer.click(30, 0, MouseDriver::MIDDLE);
    run();
    EXPECT_EQ(std::string(reinterpret_cast<char *>(ed.currentChar), 2), sjis("─"));
}

// --- F: the fill ---

TEST_F(ToolsTest, TheFillShowsItsAreaUnderThePointerAndAClickFillsIt) {
    putline(2, 0, "######");
    putline(3, 0, "#    #");
    putline(4, 0, "######");
    selectcell('6');  // '*'
    typeKeys("F");
    pointer.move(2, 3);
    atidle([this] {
        // Only the four blanks inside the # border are connected to the pointer's cell. On the
        // border itself the area is 6 + 2 + 6 = 14 cells.
        EXPECT_EQ(previewcount(), 4);
        EXPECT_EQ(sheettext(3), "#    #");
    });
    pointer.move(1, 2);
    atidle([this] { EXPECT_EQ(previewcount(), 14) << "the border's area"; });
    pointer.click(2, 3);
    run();
    EXPECT_EQ(sheettext(3), "#****#");
    EXPECT_EQ(sheettext(2), "######");
    EXPECT_EQ(previewcount(), 0);
    EXPECT_EQ(ed.modified, 1);
    // With the view at offset -1 this is 3 - 1 + 1 = 3 lines, up to the filled one. The border
    // line below it came from putline() and does not count.
    EXPECT_EQ(ed.sheetUsedLines, 3 + ed.topLineOffset + 1);
    typeKeys("U");
    run();
    EXPECT_EQ(sheettext(3), "#    #");
}

TEST_F(ToolsTest, AFillReachesLinesOutOfViewAndALargeOneEndsTheUndo) {
    selectcell('5');                                            // ■
    // This gives the undo a snapshot to lose; without it the two checks for -1 at the end would
    // prove nothing.
    drawline(2, 3, 9, 3, '*', 0x20, ed.attrText, DRAW_COMMIT);  // something for U to restore
    typeKeys("F");
    pointer.click(20, 10);
    run();
    // Every line but the run's is filled with pairs; 78 columns take 39.
    EXPECT_EQ(sheettext(1, 0, 77), [] {
        std::string s;
        for (int i = 0; i < 39; i++) s += "■";
        return s;
    }());
    const int last = ed.sheetLines - 1;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(ed.sheet) + last * ed.sheetWidth, 2), sjis("■"));
    EXPECT_EQ(ed.sheetUsedLines, ed.sheetLines);
    // The fill spans more lines than an undo snapshot holds, so both snapshots are emptied. Left
    // in place, they would let U bring back lines from before the earlier run.
    EXPECT_EQ(ed.undoFirstLine, -1);
    EXPECT_EQ(ed.undoFirstLine2, -1);
}

TEST_F(ToolsTest, AFillGivenUpOrOfTheSameCharacterChangesNothing) {
    typeKeys("8F");  // a space over spaces
    pointer.click(20, 10);
    typeKeys("1F\x1b");
    run();
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(ed.sheetUsedLines, 0);
    EXPECT_EQ(previewcount(), 0);
}

// --- the history ---

TEST_F(ToolsTest, ABoxAndAFillAreOneStepEachOfTheHistory) {
    putline(4, 0, "──────────");
    typeKeys("B");
    pointer.click(2, 2);
    pointer.click(6, 6);
    typeKeys("5F");
    // The ruled line on row 4 closes the upper part of the box, so the area is the single pair at
    // column 4 of row 3.
    pointer.click(4, 3);
    run();
    EXPECT_EQ(sheettext(3), "  │■│");
    EXPECT_EQ(sheettext(4), "─┼─┼──────");
    typeKeys("\x1a");
    run();
    EXPECT_EQ(sheettext(3), "  │  │") << "Ctrl+Z takes back the whole fill";
    typeKeys("\x1a");
    run();
    EXPECT_EQ(sheettext(2), "");
    EXPECT_EQ(sheettext(4), "──────────") << "and then the whole box, joins and all";
    // Two Ctrl+Y bring back the box first and then the fill.
    typeKeys("\x19\x19");
    run();
    EXPECT_EQ(sheettext(3), "  │■│");
}

}  // namespace
