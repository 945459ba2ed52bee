/*
 * Drives text entry from the prompt to the Sheet with queued keys and clicks. A typed line becomes
 * a block in the clip buffer, the block is previewed at the prompt and then beside the pointer,
 * and a click or Return places it, while Esc gives it up. After either, the prompt is back, so a
 * script needs one more Esc to leave. The whole script is queued before textentry() or textmenu()
 * is called, and an empty queue afterwards shows that it was used up.
 */
#include "sheet_fixture.h"
#include "pointer_actions.h"

#include "input/pointer.h"
#include "input/zones.h"
#include "region/textentry.h"

#include <string>

namespace {

using namespace sheettest;

const Bytes KAN = "\x8A\xBF";  // 漢

class TextEntryTest : public SheetTest {
protected:
    TextEntryTest() {
        setzones();
        mouseinit();
    }

    Bytes clipboard() const { return Bytes(reinterpret_cast<const char *>(ed.clipBuffer), ed.clipRows * ed.clipCols); }
    // The first cell and the number of cells in the preview colour.
    std::string preview() const {
        std::string first;
        int cells = 0;
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 80; x++)
                if (attr(x, y) == ed.attrPreview) {
                    if (cells++ == 0) first = std::to_string(x) + "," + std::to_string(y);
                }
        return first + " x" + std::to_string(cells);
    }
    void expectpreview(const std::string &want, const char *when) {
        // The check takes no idle point of its own: it looks at the screen, then runs the next
        // queued input in the same one. The host has already removed the check from the queue, so
        // front() is that next input. There must be one, and it must not be another check, because
        // it runs while still at the front and would call itself.
        host.input.push_back([this, want, when](Machine &) {
            EXPECT_EQ(preview(), want) << when;
            host.input.front()(machine);
            host.input.pop_front();
        });
    }
    void line(const Bytes &text) { typeKeys(text + "\r"); }

    PointerActions pointer{host};
};

TEST_F(TextEntryTest, EachKindMakesItsBlockAndStartsItsPreviewAfterThePrompt) {
    struct Case {
        std::uint8_t kind;
        Bytes text;
        Bytes block;
        int rows, cols;
        std::string preview;
    };
    // Vertical text has one character per row, and a single byte gets a blank to fill its two
    // columns. At the prompt a block ends on row 22, so three rows start at row 20 and cover 3 * 2
    // = 6 cells.
    const Case cases[] = {
        {TEXT_HORIZONTAL, "abc", "abc", 1, 3, "12,22 x3"},
        {TEXT_VERTICAL, A + "a" + KAN, A + "a " + KAN, 3, 2, "12,20 x6"},
        {TEXT_VERTICAL, "x", "x ", 1, 2, "12,22 x2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        line(c.text);
        expectpreview(c.preview, "first preview");
        pointer.click(30, 5);
        typeKeys("\x1b");
        EXPECT_EQ(textentry(c.kind), MODE_DOT);
        EXPECT_TRUE(host.input.empty());
        EXPECT_EQ(clipboard(), c.block);
        EXPECT_EQ(ed.clipRows, c.rows);
        EXPECT_EQ(ed.clipCols, c.cols);
        EXPECT_EQ(sheetline(4).substr(30, c.cols), c.block.substr(0, c.cols));
        EXPECT_EQ(ed.modified, 1);
        EXPECT_EQ(preview(), " x0");
    }
}

TEST_F(TextEntryTest, VerticalTextKeepsTwentyFourRowsAndWritesThoseBelowTheScreen) {
    line("123456789012345678901234567890");
    pointer.click(40, 10);
    typeKeys("\x1b");
    textentry(TEXT_VERTICAL);
    EXPECT_EQ(ed.clipRows, 24);
    EXPECT_EQ(clipboard().substr(46), "4 ");
    EXPECT_EQ(sheetline(32).substr(40, 2), "4 ");
    EXPECT_EQ(ed.sheetUsedLines, 33);
    EXPECT_EQ(ed.undoFirstLine, 9);
    EXPECT_EQ(ed.undoLastLine, 32);
}

TEST_F(TextEntryTest, OneCharacterAtATimeStepsRightAndAGivenUpCharacterIsSkipped) {
    line("a" + KAN + "bc");
    expectpreview("12,22 x1", "a at the prompt");
    pointer.click(20, 5);
    expectpreview("21,5 x2", "漢 right of a");
    typeKeys("\x1b");  // 漢 given up, its columns passed over
    expectpreview("23,5 x1", "b two columns on");
    typeKeys("\r");  // b at the pointer
    expectpreview("24,5 x1", "c right of b");
    pointer.click(76, 6);
    typeKeys("\x1b");
    EXPECT_EQ(textentry(TEXT_SINGLE), MODE_DOT);
    // The a is at column 20, the given up character leaves 21 and 22 blank, and b is at 23. Column
    // 24 stays blank because c was only previewed there before the click on row 6.
    EXPECT_EQ(sheetline(4).substr(20, 5), "a  b ");
    EXPECT_EQ(sheetline(5).substr(76, 1), "c");
}

TEST_F(TextEntryTest, AtTheRightMarginTheNextCharacterStaysWhereThePointerWas) {
    // Column 77 is the last of the Sheet. After a is placed there, b has no column to step to and
    // waits at 77 itself.
    line("ab" + KAN);
    pointer.click(77, 5);
    expectpreview("77,5 x1", "no column right of the last");
    pointer.click(75, 6);
    expectpreview("76,6 x2", "one column on from b");
    typeKeys("\x1b\x1b");
    textentry(TEXT_SINGLE);
    EXPECT_EQ(sheetline(4).substr(77, 1), "a");
    EXPECT_EQ(sheetline(5).substr(75, 1), "b");
}

TEST_F(TextEntryTest, AClickWhileTypingPlacesNothing) {
    typeKeys("ab");
    pointer.click(30, 5);
    typeKeys("\r");
    expectpreview("12,22 x2", "the preview waits at the prompt");
    // The first Esc gives up the waiting block, the second leaves the prompt.
    typeKeys("\x1b\x1b");
    textentry(TEXT_HORIZONTAL);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(sheetline(4), padded(""));
    EXPECT_TRUE(host.input.empty());
}

TEST_F(TextEntryTest, AnEmptyLineOrEscLeavesForDotModeAndAnUnknownKindPlacesNothing) {
    typeKeys("\r");
    EXPECT_EQ(textentry(TEXT_HORIZONTAL), MODE_DOT);
    typeKeys("\x1b");
    EXPECT_EQ(textentry(TEXT_VERTICAL), MODE_DOT);
    // The line is still read for an unknown kind, but no block is made from it, so the Esc after
    // it already leaves.
    line("abc");
    typeKeys("\x1b");
    EXPECT_EQ(textentry('Z'), MODE_DOT);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(ed.clipRows, 0);
    EXPECT_TRUE(host.input.empty());
}

TEST_F(TextEntryTest, TheSubmenuKeepsTheKindUsedAndReturnsOnQOrEsc) {
    typeKeys("T");
    line("ab");
    pointer.click(10, 5);
    typeKeys("\x1b");  // leaves text entry: back in the submenu
    typeKeys("Q");
    textmenu();
    EXPECT_EQ(ed.textSubMode, 'T');
    EXPECT_EQ(sheetline(4).substr(10, 2), "a ");
    EXPECT_EQ(sheetline(5).substr(10, 2), "b ");

    // A key that names no kind is passed over and must not replace the kind remembered from the
    // last use.
    typeKeys("x\x1b");  // no kind, then Esc
    textmenu();
    EXPECT_EQ(ed.textSubMode, 'T');
    EXPECT_TRUE(host.input.empty());
}

}  // namespace
