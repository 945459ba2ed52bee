#include "sheet_fixture.h"

#include "sheet/history.h"
#include "sheet/sheetmodel.h"

#include <string>

namespace {

using namespace sheettest;

class SheetModelTest : public SheetTest {
protected:
    const std::uint8_t *text(const char *s) { return reinterpret_cast<const std::uint8_t *>(s); }
    HistoryCounts counts() const { return historycounts(); }
    bool undoes() {
        SheetLines changed;
        return sheetundo(changed);
    }
    bool redoes() {
        SheetLines changed;
        return sheetredo(changed);
    }
};

TEST_F(SheetModelTest, EveryWriteOutsideAStepIsAStepAndNestedStepsJoinTheOutermost) {
    sheetputcell(0, 0, 'a');
    sheetputkanji(1, 4, A[0], A[1]);
    EXPECT_EQ(counts().steps, 2);
    {
        SheetStep outer;
        sheetputstr(2, 0, text("xyz"), 3);
        {
            SheetStep inner;
            sheetputcell(3, 0, 'b');
        }
        EXPECT_EQ(counts().steps, 2) << "an inner end records nothing";
        sheetputblock(4, 2, text("1234"), 2, 2);
    }
    EXPECT_EQ(counts().steps, 3);
    EXPECT_EQ(counts().position, 3);

    ASSERT_TRUE(undoes());
    for (int line = 2; line <= 5; line++) EXPECT_EQ(sheetline(line), Bytes(78, ' ')) << line;
    EXPECT_EQ(sheetline(1).substr(4, 2), A);
}

// A step that left every byte and the extent as they were is no step: it keeps
// the steps that could be redone and leaves modified alone.
TEST_F(SheetModelTest, AStepThatChangedNothingIsNotRecorded) {
    sheetputcell(5, 3, 'a');
    sheetputcell(5, 4, 'b');
    ASSERT_TRUE(undoes());
    sheetmarksaved();
    ASSERT_EQ(ed.modified, 0);

    sheetputcell(5, 3, 'a');  // the byte it holds, below the extent
    {
        SheetStep step;
        sheetputcell(5, 3, 'q');
        sheetputcell(5, 3, 'a');  // and back within the same step
    }
    EXPECT_EQ(counts().steps, 2);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_TRUE(redoes()) << "the redo step survived";
    EXPECT_EQ(sheetline(5).substr(3, 2), "ab");
}

TEST_F(SheetModelTest, UndoAndRedoGiveBackTheBytesAndTheExtentOnEitherSide) {
    setline(7, "ab" + A + "cd");  // as a load leaves it
    sheetputcell(7, 3, 'x');      // cuts the pair: a space at 2
    sheetputblock(40, 70, text("123456789012abcdefghijkl"), 2, 12);
    const Bytes after7 = sheetline(7), after40 = sheetline(40);
    EXPECT_EQ(after7.substr(0, 6), "ab xcd");
    EXPECT_EQ(ed.sheetUsedLines, 42);
    EXPECT_EQ(ed.sheetHighOffset, 41 * 78 + 77);

    ASSERT_TRUE(undoes());
    EXPECT_EQ(sheetline(40), Bytes(78, ' '));
    EXPECT_EQ(ed.sheetUsedLines, 8);
    EXPECT_EQ(ed.sheetHighOffset, 7 * 78 + 3);
    ASSERT_TRUE(undoes());
    EXPECT_EQ(sheetline(7), padded("ab" + A + "cd"));
    EXPECT_EQ(ed.sheetUsedLines, 0);
    EXPECT_EQ(ed.sheetHighOffset, 0);
    EXPECT_FALSE(undoes()) << "the oldest position";

    ASSERT_TRUE(redoes());
    ASSERT_TRUE(redoes());
    EXPECT_FALSE(redoes()) << "the newest position";
    EXPECT_EQ(sheetline(7), after7);
    EXPECT_EQ(sheetline(40), after40);
    EXPECT_EQ(ed.sheetUsedLines, 42);
}

TEST_F(SheetModelTest, ModifiedIsWhetherThePositionDiffersFromTheSavedOne) {
    EXPECT_EQ(ed.modified, 0);
    sheetputcell(0, 0, 'a');
    EXPECT_EQ(ed.modified, 1);
    sheetmarksaved();
    EXPECT_EQ(ed.modified, 0);
    sheetputcell(0, 1, 'b');
    EXPECT_EQ(ed.modified, 1);
    undoes();
    EXPECT_EQ(ed.modified, 0) << "back at the saved drawing";
    undoes();
    EXPECT_EQ(ed.modified, 1) << "before the saved drawing";
    redoes();
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(counts().saved, 1);

    // A new change where a redo was possible: the saved drawing before it
    // stays reachable; one among the dropped steps is gone for good.
    undoes();
    sheetputcell(0, 2, 'c');
    EXPECT_EQ(counts().steps, 1);
    EXPECT_EQ(counts().saved, -1);
    undoes();
    EXPECT_EQ(ed.modified, 1);
}

TEST_F(SheetModelTest, AStepBeingMadeMarksTheSheetModifiedFromItsFirstWrite) {
    SheetStep step;
    EXPECT_EQ(ed.modified, 0);
    sheetputcell(3, 3, 'a');
    EXPECT_EQ(ed.modified, 1) << "a signal now rescues the drawing";
}

TEST_F(SheetModelTest, LoadingStartsANewHistoryAtTheSavedDrawing) {
    sheetputcell(0, 0, 'a');
    sheetputcell(0, 1, 'b');
    EXPECT_TRUE(sheetloadline(0, "hello   ", 8));
    EXPECT_FALSE(sheetloadline(1, (std::string(78, 'x') + "y").c_str(), 79)) << "more than spaces past the margin";
    sheetloaded(2);
    EXPECT_EQ(counts().steps, 0);
    EXPECT_EQ(counts().saved, 0);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(ed.sheetUsedLines, 2);
    EXPECT_EQ(ed.sheetHighOffset, 2 * 78 - 1);
    EXPECT_FALSE(undoes());
    EXPECT_EQ(sheetline(0), padded("hello"));
    EXPECT_EQ(sheetline(2), Bytes(78, ' '));
}

// A load while a step is being made leaves that step nothing of the drawing
// before it.
TEST_F(SheetModelTest, ALoadInsideAStepLeavesItEmpty) {
    {
        SheetStep step;
        sheetputcell(4, 4, 'a');
        sheetloadline(0, "x", 1);
        sheetloaded(1);
    }
    EXPECT_EQ(counts().steps, 0);
    EXPECT_EQ(ed.modified, 0);
}

// The record holds the cells written, repair blanks included, and the screen
// redraws those of the shown lines only.
TEST_F(SheetModelTest, TheScreenRedrawsTheCellsTheModelReportsChanged) {
    setline(2, "ab" + A + "c");
    showrows(1, 22);
    sheetputcell(2, 3, 'x');
    EXPECT_EQ(sheetchangedcells(2).first, 2);
    EXPECT_EQ(sheetchangedcells(2).last, 3);
    sheetputcell(30, 0, 'y');  // not shown
    EXPECT_EQ(sheetchangedlines().first, 2);
    EXPECT_EQ(sheetchangedlines().last, 30);

    showsheetchanges();
    EXPECT_EQ(shownline(3).substr(0, 5), "ab xc");
    EXPECT_EQ(attrmask(3, 6), "oottoo");
    EXPECT_FALSE(sheetchangedlines().any()) << "the record is emptied";
}

TEST_F(SheetModelTest, WritersRefuseCellsOffTheSheetAndRecordNoStep) {
    sheetputcell(-1, 0, 'a');
    sheetputcell(ed.sheetLines, 0, 'a');
    sheetputcell(0, 78, 'a');
    sheetputkanji(0, 77, A[0], A[1]);
    sheetputstr(0, -1, text("ab"), 2);
    sheetsetline(ed.sheetLines, text(std::string(78, 'z').c_str()));
    EXPECT_EQ(counts().steps, 0);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(sheetbyte(-1, 0), ' ');
    EXPECT_EQ(sheetbyte(0, 78), ' ');
}

// The oldest steps go once 10,000 are held, or once they take more than 32 MB;
// the newest ones can still be undone.
TEST_F(SheetModelTest, TheHistoryKeepsItsLimitsDroppingTheOldestSteps) {
    // 3900 cells, each one written again a letter further on.
    for (int i = 0; i <= HISTORY_MAX_STEPS; i++) sheetputcell(i % 50, (i / 50) % 78, 'a' + i / 3900);
    EXPECT_EQ(counts().steps, HISTORY_MAX_STEPS);
    EXPECT_EQ(counts().saved, -1) << "the start was dropped";
    EXPECT_LT(historybytes(), std::size_t{1} << 20) << "dot steps cost what they changed";
    int undone = 0;
    while (undoes()) undone++;
    EXPECT_EQ(undone, HISTORY_MAX_STEPS);
    EXPECT_EQ(sheetbyte(0, 0), 'a') << "the first placement stays: its step was dropped";

    sheetnewhistory();
    const Bytes full(78 * 51, 'f'), other(78 * 51, 'g');
    int steps = 0;
    while (historybytes() < HISTORY_MAX_BYTES - 2 * full.size()) {
        sheetputblock(0, 0, bytesof(steps % 2 ? full : other), 51, 78);
        steps++;
    }
    for (int i = 0; i < 10; i++) sheetputblock(0, 0, bytesof(i % 2 ? full : other), 51, 78);
    EXPECT_LE(historybytes(), HISTORY_MAX_BYTES);
    EXPECT_LT(counts().steps, steps + 10);
    EXPECT_TRUE(undoes());
    EXPECT_EQ(sheetline(50), Bytes(78, 'g'));
}

}  // namespace
