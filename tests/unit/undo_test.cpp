/*
 * Checks the two line snapshots behind U: what undosave() stores, which slots it empties, and what
 * undo() puts back. Most tests write a version label into every line, save a range, write a newer
 * label and undo, so the label left in a line tells where it came from. Saving to the first slot
 * empties the second, so a test that needs both saves the first one first. The last test covers
 * ranges that end the program instead.
 */
#include "editor_fixture.h"

#include "core/ends.h"
#include "screen/cells.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"
#include "sheet/undo.h"

#include <cstring>
#include <string>

namespace {

class UndoTest : public EditorTest {
protected:
    // Every line of the Sheet says which version of it is there.
    void fillsheet(const std::string &version) {
        for (int line = 0; line < ed.sheetLines; line++) setline(line, version);
    }
    void setline(int line, const std::string &version) {
        std::string text = version + std::to_string(line);
        text.resize(ed.sheetWidth, ' ');
        std::memcpy(ed.sheet + line * ed.sheetWidth, text.data(), text.size());
    }
    // The version a line holds, e.g. "v1" for "v1:12".
    std::string versionof(int line) const {
        std::string text = sheetline(line);
        return text.substr(0, text.find(':'));
    }
    // The versions of lines first..last, one per line.
    std::string versions(int first, int last) const {
        std::string all;
        for (int line = first; line <= last; line++) all += versionof(line) + " ";
        return all;
    }
};

TEST_F(UndoTest, SlotZeroTakesLinesInEitherOrderAndEmptiesB) {
    fillsheet("v1:");
    undosave(20, 30, UNDO_SECOND);
    // The lines are given backwards and stored as 4 to 9. Saving to the first slot also drops the
    // range 20 to 30 saved just before.
    undosave(9, 4, UNDO_FIRST);
    EXPECT_EQ(ed.undoFirstLine, 4);
    EXPECT_EQ(ed.undoLastLine, 9);
    EXPECT_EQ(ed.undoFirstLine2, -1);

    fillsheet("v2:");
    undo();
    EXPECT_EQ(versions(3, 10), "v2 v1 v1 v1 v1 v1 v1 v2 ");
    EXPECT_EQ(versionof(25), "v2") << "B was emptied";
}

TEST_F(UndoTest, SlotOneLeavesA) {
    fillsheet("v1:");
    undosave(2, 3, UNDO_FIRST);
    fillsheet("v2:");
    // A slot number of 7 is taken as the second slot. It holds v2, the text at the time of this
    // call, while the first keeps its v1.
    undosave(10, 11, UndoSlot(7));
    EXPECT_EQ(ed.undoFirstLine, 2);
    EXPECT_EQ(ed.undoFirstLine2, 10);
    EXPECT_EQ(ed.undoLastLine2, 11);

    fillsheet("v3:");
    undo();
    EXPECT_EQ(versions(1, 4), "v3 v1 v1 v3 ");
    EXPECT_EQ(versions(9, 12), "v3 v2 v2 v3 ");
}

TEST_F(UndoTest, WhereTheSnapshotsOverlapAWins) {
    // A move: A holds the source before the cut, B the destination after it.
    fillsheet("v1:");
    undosave(2, 5, UNDO_FIRST);
    fillsheet("v2:");
    undosave(4, 8, UNDO_SECOND);
    fillsheet("v3:");

    undo();
    EXPECT_EQ(versions(1, 9), "v3 v1 v1 v1 v1 v2 v2 v2 v3 ");

    fillsheet("v4:");
    // An undo does not use up the snapshots, so a second one writes the same lines over v4.
    undo();
    EXPECT_EQ(versions(1, 9), "v4 v1 v1 v1 v1 v2 v2 v2 v4 ") << "asking again restores again";
}

TEST_F(UndoTest, UndoRestoresLinesWhereverTheViewIsAndRedraws) {
    fillsheet("v1:");
    undosave(3, 8, UNDO_FIRST);
    fillsheet("v2:");
    ed.topLineOffset = 2;  // line 3 is on row 1
    // Colours the drawing rows so that the attribute check at the end can tell a real redraw from
    // rows left alone.
    markrect(0, 1, 79, 22, 0x05);

    undo();
    EXPECT_EQ(rowText(1, 0, 5), "v1:3  ");
    EXPECT_EQ(rowText(6, 0, 5), "v1:8  ");
    EXPECT_EQ(rowText(7, 0, 5), "v2:9  ");
    EXPECT_EQ(rowText(22, 0, 5), "v2:24 ");
    for (int y = 1; y <= 22; y++) EXPECT_EQ(attr(0, y), ed.attrText) << y;
}

TEST_F(UndoTest, BothSnapshotsEmptyOnlyRedraws) {
    fillsheet("v1:");
    undosave(3, 8, UNDO_SECOND);
    undosave(3, 8, UNDO_FIRST);
    ed.undoFirstLine = -1;  // a dot placement empties both
    ed.undoFirstLine2 = -1;
    // The snapshots' text may still be there; the -1 in the first line fields alone must keep
    // undo() from restoring it.
    fillsheet("v2:");

    undo();
    for (int line = 0; line < ed.sheetLines; line++) EXPECT_EQ(versionof(line), "v2") << line;
    EXPECT_EQ(rowText(4, 0, 5), "v2:3  ");
}

// A restore that changes lines is a change like any other: the drawing is no
// longer the saved one. With nothing to restore, or lines restored as they
// already are, the flag stays as it was.
TEST_F(UndoTest, UndoLeavesTheExtentAndMarksTheSheetChangedWhenItChangesLines) {
    putsheetcell('x', ed.attrText, 0, 13);  // line 12
    sheetmarksaved();
    ASSERT_EQ(ed.modified, 0);
    undo();
    EXPECT_EQ(ed.modified, 0) << "nothing to restore";
    undosave(10, 12, UNDO_FIRST);
    undo();
    EXPECT_EQ(ed.modified, 0) << "the lines were restored as they are";
    putsheetcell('y', ed.attrText, 0, 13);
    // Marking y as saved makes the restored x differ from the saved drawing, so this undo has to
    // set the flag again.
    sheetmarksaved();
    undo();
    EXPECT_EQ(sheetline(12)[0], 'x');
    EXPECT_EQ(ed.sheetHighOffset, 12 * 78);
    EXPECT_EQ(ed.sheetUsedLines, 13);
    EXPECT_EQ(ed.modified, 1);
}

TEST_F(UndoTest, TheLargestRangesAtTheSheetsEnds) {
    for (int width : {78, 80}) {
        SCOPED_TRACE(width);
        ed.sheetWidth = static_cast<std::int16_t>(width);
        setsheetsizes();
        int last = ed.sheetLines - 1;
        fillsheet("v1:");
        undosave(static_cast<std::int16_t>(last), static_cast<std::int16_t>(last - 24), UNDO_FIRST);
        undosave(0, 23, UNDO_SECOND);
        fillsheet("v2:");
        undo();
        EXPECT_EQ(versions(0, 0) + versions(23, 24), "v1 v1 v2 ");
        EXPECT_EQ(versions(last - 25, last - 24) + versions(last, last), "v2 v1 v1 ");
        std::string line(reinterpret_cast<const char *>(ed.sheet + last * width), width);
        // The label is five characters, "v1:" and a two digit line number, and blanks fill the
        // rest. A copy cut short would leave v2 text or lose the padding.
        EXPECT_EQ(line, "v1:" + std::to_string(last) + std::string(width - 5, ' ')) << "whole lines";
    }
}

TEST_F(UndoTest, ARangeItCannotHoldStopsTheProgram) {
    // The first two ranges have 26 lines, one too many. The other two are short enough but reach
    // outside the Sheet at one end.
    struct Case {
        int l1, l2;
        const char *message;
    } cases[] = {
        {0, 25, "logical error! in undosave l1 = 0,l2 = 25\r\r\n"},
        {30, 5, "logical error! in undosave l1 = 5,l2 = 30\r\r\n"},  // after the exchange
        {-1, 3, "logical error! in undosave l1 = -1,l2 = 3\r\r\n"},
        {49, 51, "logical error! in undosave l1 = 49,l2 = 51\r\r\n"},  // line 51 is past the Sheet
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Each stop gives the user's key strings back, so the next case has to redefine them or
        // the check that they are restored would prove nothing.
        if (!ed.keysRedefined) savekeys();
        host.console.clear();
        fillsheet("v1:");
        int status = -1;
        try {
            undosave(static_cast<std::int16_t>(c.l1), static_cast<std::int16_t>(c.l2), UNDO_FIRST);
        } catch (const MachineExit &e) {
            // The exit arrives as an exception, which lets the test go on and inspect the state
            // the stopped program left.
            status = e.code;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(host.console, c.message);
        EXPECT_EQ(ed.keysRedefined, 0);
        std::uint8_t upKey[KEYSTRING_BYTES];
        machine.keyboard.getString(EDITKEY_UP, upKey);
        // The default strings are counted from EDITKEY_FIRST, so the key code has to be reduced by
        // it.
        EXPECT_EQ(0, std::memcmp(upKey, Keyboard::defaultStrings()[EDITKEY_UP - EDITKEY_FIRST].data(), KEYSTRING_BYTES))
            << "the user's key strings are back";
        EXPECT_EQ(ed.undoFirstLine, -1) << "nothing saved";
    }
}

}  // namespace
