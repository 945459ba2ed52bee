/*
 * Checks what the editor puts on the screen: the first screen as a whole, then the status row,
 * ruler, title name and mode name drawn separately. Tests set fields of the shared editor state
 * `ed`, call the drawing routine, and read the result back from the machine's text cells,
 * attributes and graphics pixels, or from the raw console output in `host`. The fixtures differ
 * only in the mouse and the colour graphics they give the machine, which is settled before the
 * test body runs. Text columns and rows count from 0, while the console's escape sequences count
 * from 1.
 */
#include "editor_fixture.h"
#include "error_end.h"

#include "core/ends.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "platform/charset.h"
#include "screen/cells.h"
#include "screen/frame.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The status row as the user sees it before the palette covers its digits.
const std::string STATUS_ROW =
    *charset::utf8tosjis("          文字 1  2  3  4  5  6  7  8  9  0  Next Prev         Undo         ↓  ");

// Both corners belong to the outline, so a frame from x 116 to 140 is 25 pixels wide. Neighbouring
// palette frames share an edge: one ends at x 140 where the next begins.
struct PixelRect {
    int x1, y1, x2, y2;
};

// The button frames as the screen shows them: the status row's 17 and the title button.
const PixelRect STATUS_FRAMES[] = {
    {12, 367, 68, 384},   {76, 367, 116, 384},  {116, 367, 140, 384}, {140, 367, 164, 384}, {164, 367, 188, 384},
    {188, 367, 212, 384}, {212, 367, 236, 384}, {236, 367, 260, 384}, {260, 367, 284, 384}, {284, 367, 308, 384},
    {308, 367, 332, 384}, {332, 367, 356, 384}, {356, 367, 396, 384}, {396, 367, 436, 384}, {444, 367, 492, 384},
    {500, 367, 544, 384}, {592, 367, 639, 384},
};
// A text cell is 8 by 16 pixels, so the button in columns 74-79 covers x 592 to 639; its frame
// starts one pixel further left. In the same way, status row 23 starts at y 368 and its frames at
// 367.
const PixelRect TITLE_FRAME = {591, 0, 639, 15};

// Holds the checks for frames and status row that the tests share. The constructor arguments let
// the derived fixtures swap the hardware and keep these helpers.
class FrameTest : public EditorTest {
protected:
    explicit FrameTest(MouseKind mouse = MouseKind::Present, bool colourGraphics = true)
        : EditorTest(withMouse(mouse, colourGraphics)) {}

    // True when the rectangle's outline is in `colour` and its inside is not drawn.
    ::testing::AssertionResult outlined(const PixelRect &r, int colour) {
        // Samples the four corners and the middles of the top, left and right edges, not every
        // pixel; onlyTheFrames() is the complete check.
        const struct {
            int x, y;
        } edge[] = {{r.x1, r.y1},
                    {r.x2, r.y1},
                    {r.x1, r.y2},
                    {r.x2, r.y2},
                    {(r.x1 + r.x2) / 2, r.y1},
                    {r.x1, (r.y1 + r.y2) / 2},
                    {r.x2, (r.y1 + r.y2) / 2}};
        for (auto p : edge) {
            // Rows below the graphics plane cannot be read back, so points there are skipped.
            if (p.y >= GraphicsPlane::HEIGHT) continue;
            if (machine.gfx.shownPixel(p.x, p.y) != colour)
                return ::testing::AssertionFailure() << "edge (" << p.x << ", " << p.y << ") of " << r.x1 << "," << r.y1
                                                     << " is " << int(machine.gfx.shownPixel(p.x, p.y));
        }
        // One pixel, three in from the top left corner, stands for the whole inside.
        if (machine.gfx.shownPixel(r.x1 + 3, r.y1 + 3) != 0)
            return ::testing::AssertionFailure() << "inside of " << r.x1 << "," << r.y1 << " is drawn";
        return ::testing::AssertionSuccess();
    }

    // True when the shown page holds exactly the outlines of the status-row
    // frames and the title button in `colour`, and nothing else.
    ::testing::AssertionResult onlyTheFrames(int colour) {
        // The expected outlines are gathered in one mask first, so an edge shared by two frames is
        // simply set twice. Each pixel is then compared once, which also catches stray drawing
        // between the frames.
        std::vector<bool> outline(GraphicsPlane::WIDTH * GraphicsPlane::HEIGHT, false);
        auto mark = [&](const PixelRect &r) {
            for (int y = r.y1; y <= r.y2 && y < GraphicsPlane::HEIGHT; y++)
                for (int x = r.x1; x <= r.x2; x++)
                    if (y == r.y1 || y == r.y2 || x == r.x1 || x == r.x2) outline[y * GraphicsPlane::WIDTH + x] = true;
        };
        for (const PixelRect &r : STATUS_FRAMES) mark(r);
        mark(TITLE_FRAME);
        for (int y = 0; y < GraphicsPlane::HEIGHT; y++)
            for (int x = 0; x < GraphicsPlane::WIDTH; x++) {
                int expected = outline[y * GraphicsPlane::WIDTH + x] ? colour : 0;
                if (machine.gfx.shownPixel(x, y) != expected)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                         << int(machine.gfx.shownPixel(x, y)) << ", not " << expected;
            }
        return ::testing::AssertionSuccess();
    }

    // Builds the row as it looks once the palette covers the digits. A Shift-JIS byte takes one
    // column, so byte offsets are columns: 15 bytes come from `row`, then two bytes and a space
    // for each palette cell up to column 44, then `row` again from 45. `row` must therefore be at
    // least 45 bytes long.
    std::string expectedStatusRow(int page, const char *row = STATUS_ROW.c_str()) const {
        std::string expected(row, 15);
        for (int i = 0; i < PALETTE_CELLS; i++)
            expected += std::string(reinterpret_cast<const char *>(ed.palette[page][i]), 2) + " ";
        return expected + std::string(row + 45);
    }
};

// No mouse at all: the editor goes on with the keyboard, and the console cursor serves as the
// pointer.
class KeyboardFrameTest : public FrameTest {
protected:
    KeyboardFrameTest() : FrameTest(MouseKind::Absent) {}
};

// A mouse that reports no buttons, which ends the set-up instead of falling back to the keyboard.
class ZeroButtonFrameTest : public FrameTest {
protected:
    ZeroButtonFrameTest() : FrameTest(MouseKind::ZeroButtons) {}
};

// The mouse works but setting the graphics mode fails, so only the text part of the screen can be
// checked.
class NoColourGraphicsFrameTest : public FrameTest {
protected:
    NoColourGraphicsFrameTest() : FrameTest(MouseKind::Present, false) {}
};

// 41 columns with the trailing space, so the "|" after it stands in column 41 and the file name
// starts in column 43.
const char TITLE[] = "TEBRA ver1.00 by F.Ximbrel (Oct  2 1993) ";

// --- the first screen ---

TEST_F(FrameTest, ScreensetupShowsTheBannerFirstThenTheTitle) {
    screensetup();
    std::string banner = std::string("\x1b[2J\x1b[13; 1H") + TITLE + "\x1b[2J\x1b[11; 1H";
    // rfind() with position 0 matches only at the very start, so nothing may be written before the
    // banner.
    EXPECT_EQ(host.console.rfind(banner, 0), 0u) << host.console.substr(0, 80);
    EXPECT_EQ(host.waitedUnits(), 6) << "the banner's pause; a usable mouse adds none";
    // The 33 spaces blank columns 42 to 74. The name field then gets 30 spaces from column 43, the
    // file name being empty, and the button goes to column 74.
    std::string title = std::string("\x1b[42m\x1b[ 1; 1H") + TITLE + "|" + std::string(33, ' ') + "\x1b[ 1;44H" +
                        std::string(30, ' ') + "\x1b[37m\x1b[ 1;75H" + MSG_SCROLL_BACK_BUTTON;
    EXPECT_NE(host.console.find(title), std::string::npos);
}

TEST_F(FrameTest, TheFirstScreenShowsTitleStatusRowSheetAndRuler) {
    std::strcpy(ed.fileName, "PIC.TXT");
    // A Sheet loaded before the screen comes up: its first 22 lines show.
    const int width = ed.sheetWidth;
    std::memcpy(ed.sheet, "FIRST", 5);
    std::memcpy(ed.sheet + 21 * width + 73, "LAST", 4);
    std::memcpy(ed.sheet + 22 * width, "NEXT", 4);
    screensetup();

    // The name is padded to its field of 30 columns. Title 41, "| " 2, name 30, space 1 and button
    // 6 add up to the 80 columns of the row.
    std::string name = "PIC.TXT" + std::string(23, ' ');
    EXPECT_EQ(sjisRow(0), std::string(TITLE) + "| " + name + " " + MSG_SCROLL_BACK_BUTTON);
    for (int x = 0; x <= 73; x++) EXPECT_EQ(attr(x, 0), 0x85) << "title in reverse green, column " << x;
    for (int x = 74; x <= 79; x++) EXPECT_EQ(attr(x, 0), 0xE1) << "scroll-back button in white, column " << x;

    EXPECT_EQ(sjisRow(23), expectedStatusRow(0));
    EXPECT_EQ(attr(15, 23), 0x85) << "the selected palette cell";
    EXPECT_EQ(attr(16, 23), 0x85);
    EXPECT_EQ(attr(17, 23), 0xE1);
    EXPECT_EQ(attr(18, 23), 0xE1);
    EXPECT_EQ(attr(45, 23), 0xE1);

    EXPECT_EQ(rowText(1, 0, 77), "FIRST" + std::string(73, ' '));
    EXPECT_EQ(rowText(22, 0, 77), std::string(73, ' ') + "LAST ");
    for (int y = 1; y <= 22; y++) {
        // Rows 1 and 22 carry the text checked above; the rows between them must be blank.
        if (y != 1 && y != 22) {
            EXPECT_EQ(rowText(y, 0, 77), std::string(78, ' ')) << y;
        }
        EXPECT_EQ(attr(0, y), 0xE1) << y;
        EXPECT_EQ(attr(78, y), 0x85) << "ruler band on row " << y;
        EXPECT_EQ(attr(79, y), 0x85) << "ruler band on row " << y;
    }
    EXPECT_EQ(code(78, 5), '5');
    EXPECT_EQ(code(79, 10), '0');
}

TEST_F(FrameTest, TheFirstScreenFramesTheButtonsOnTheShownGraphicsPage) {
    screensetup();
    EXPECT_EQ(machine.gfx.mode(), 85);
    // The page being drawn on is also the one shown, so the frames are visible without a page
    // switch.
    EXPECT_EQ(machine.gfx.shownPage(), 1);
    EXPECT_EQ(machine.gfx.drawPage(), 1);
    EXPECT_TRUE(machine.console.functionKeyLineHidden());
    EXPECT_TRUE(onlyTheFrames(2));
}

TEST_F(FrameTest, TheFramesTakeTheFrameColourOfTheMenuOption) {
    ed.gfxFrameColour = 1;  // as /cm4 sets it
    screensetup();
    EXPECT_TRUE(onlyTheFrames(1));
}

TEST_F(FrameTest, TheFirstScreenEndsWithThePointerShownInTheMiddle) {
    screensetup();
    // The centre of the text cell in column 39, row 11: pixel (316, 184).
    EXPECT_EQ(machine.mouse.x(), 39 * 8 + 4);
    EXPECT_EQ(machine.mouse.y(), 11 * 16 + 8);
    EXPECT_TRUE(machine.mouse.shown());
    EXPECT_EQ(ed.cursorState, CURSOR_POINTER);
    EXPECT_FALSE(machine.console.cursorShown());
}

TEST_F(KeyboardFrameTest, WithoutAMouseTheConsoleCursorIsThePointerInTheMiddle) {
    screensetup();
    std::string messages = asConsole(MSG_MOUSE_MISSING) + asConsole(MSG_MOUSE_KEYS_ONLY);
    EXPECT_NE(host.console.find(std::string("\x1b[11; 1H") + messages), std::string::npos)
        << "the messages come out on row 10 after the banner";
    // The banner's 6 units plus 30 more for the two messages.
    EXPECT_EQ(host.waitedUnits(), 6 + 30);
    // Row 12, column 40 in the console's counting is the same cell (39, 11) where the mouse
    // pointer starts. The sequence has to be the last output, or later text would move the cursor
    // away from there.
    const std::string pointerShown = "\x1b[12;40H\x1b[>5l";
    EXPECT_EQ(host.console.substr(host.console.size() - pointerShown.size()), pointerShown);
    EXPECT_EQ(machine.console.cursorCol(), 39);
    EXPECT_EQ(machine.console.cursorRow(), 11);
    EXPECT_TRUE(machine.console.cursorShown());
    EXPECT_EQ(ed.cursorState, CURSOR_POINTER);
}

TEST_F(ZeroButtonFrameTest, AnUnusableMouseEndsTheSetUpBeforeAnyFrame) {
    // The keys must have been saved before the set-up ends, or the check that they are given back
    // would have nothing to test.
    savekeys();
    // screensetup() does not return here: it ends the program with code 9. The checks below show
    // that this happens before the graphics mode is set or the title is drawn.
    EXPECT_EQ(exitcodeof([] { screensetup(); }), 9);
    EXPECT_TRUE(keysgivenback(machine));
    EXPECT_EQ(machine.gfx.mode(), 0);
    EXPECT_EQ(machine.gfx.shownPixel(12, 367), 0);
    EXPECT_EQ(host.console.find("\x1b[42m"), std::string::npos) << "no title line";
}

TEST_F(NoColourGraphicsFrameTest, AFailingGraphicsModeIsReportedAndTheScreenStillComesUp) {
    screensetup();
    EXPECT_EQ(host.errors, "error in gscreen _setvideomode\n");
    EXPECT_EQ(sjisRow(0, 0, 40), TITLE);
    EXPECT_EQ(sjisRow(23), expectedStatusRow(0));
    EXPECT_TRUE(machine.mouse.shown());
}

// --- the status row ---

TEST_F(FrameTest, DispstatusDrawsTheRowInTheTextColourWithTheSelectedPalette) {
    // The row is drawn without screensetup(), so the mouse and the current character are set up by
    // hand, the latter once page and cell are chosen. Cell 9 starts in column 15 + 3 * 9 = 42, and
    // column 39 belongs to cell 8.
    mouseinit();
    ed.colourText = 6;
    ed.palettePage = 3;
    ed.paletteCell = 9;
    takecurrentchar();
    dispstatus();
    EXPECT_EQ(sjisRow(23), expectedStatusRow(3));
    EXPECT_EQ(attr(0, 23), 0xA1) << "cyan console text";
    EXPECT_EQ(attr(79, 23), 0xA1);
    EXPECT_EQ(attr(42, 23), 0x85);
    EXPECT_EQ(attr(43, 23), 0x85);
    EXPECT_EQ(attr(39, 23), 0xE1) << "the other palette cells in attrText";
    for (const PixelRect &r : STATUS_FRAMES) EXPECT_TRUE(outlined(r, 2));
}

TEST_F(FrameTest, DisppaletteGivesEveryCellTwoColumns) {
    disppalette(1, 5);  // page 1: a single-byte half-width dot in cell 5, arrows before it
    // Cell 5 starts in column 15 + 3 * 5 = 30. Its character fills one column, so the second must
    // be written as a space, or half of an earlier double-byte character could remain.
    EXPECT_EQ(code(30, 23), 0xA5);
    EXPECT_EQ(code(31, 23), 0x20);
    EXPECT_EQ(attr(30, 23), 0x85);
    EXPECT_EQ(attr(31, 23), 0x85);
    EXPECT_EQ(sjisRow(23, 15, 16), "\x81\xA9");  // the first arrow as a pair
    EXPECT_EQ(attr(15, 23), 0xE1);
    EXPECT_EQ(attr(16, 23), 0xE1);

    std::memset(ed.palette[7], 0x20, sizeof ed.palette[7]);
    // Marks the gap between cells 0 and 1, to show that disppalette() writes two columns per cell
    // and skips the third.
    putcell('x', 0xE1, 17, 23);
    disppalette(7, 2);
    for (int i = 0; i < PALETTE_CELLS; i++) {
        int x = 15 + 3 * i;
        EXPECT_EQ(rowText(23, x, x + 1), "  ") << i;
        EXPECT_EQ(attr(x, 23), i == 2 ? 0x85 : 0xE1) << i;
        EXPECT_EQ(attr(x + 1, 23), i == 2 ? 0x85 : 0xE1) << i;
    }
    EXPECT_EQ(code(17, 23), 'x') << "the column between cells is left alone";
}

// --- the ruler ---

struct RulerCase {
    // `offset` goes into ed.topLineOffset, and the line number on a row is row + offset + 1: with
    // offset 2, row 2 shows 5 and row 22 shows 25. Entries left out of `numbers` have row 0 and so
    // match none of the rows 1 to 22.
    std::int16_t width, offset;
    // Rows that carry a number, with its two cells; every other row gets two spaces.
    struct {
        int row;
        char first, second;
    } numbers[6];
};

TEST_F(FrameTest, DisprulerNumbersEveryFifthLine) {
    const RulerCase cases[] = {
        {78, -1, {{5, '5', 0}, {10, '1', '0'}, {15, '1', '5'}, {20, '2', '0'}}},
        {78, 2, {{2, '5', 0}, {7, '1', '0'}, {12, '1', '5'}, {17, '2', '0'}, {22, '2', '5'}}},
        {78, 100, {{4, '1', '0'}, {9, '1', '1'}, {14, '1', '1'}, {19, '1', '2'}}},
        {40, -1, {{5, '5', 0}, {10, '1', '0'}, {15, '1', '5'}, {20, '2', '0'}}},
    };
    for (const RulerCase &c : cases) {
        ed.sheetWidth = c.width;
        ed.topLineOffset = c.offset;
        dispruler();
        for (int row = 1; row <= 22; row++) {
            char first = ' ', second = ' ';
            for (auto n : c.numbers)
                if (n.row == row) {
                    first = n.first;
                    second = n.second;
                }
            // The ruler sits directly to the right of the sheet, so at width 40 it is expected in
            // columns 40 and 41.
            EXPECT_EQ(code(c.width, row), first) << "width " << c.width << " offset " << c.offset << " row " << row;
            EXPECT_EQ(code(c.width + 1, row), second)
                << "width " << c.width << " offset " << c.offset << " row " << row;
            EXPECT_EQ(attr(c.width, row), 0x85) << row;
            EXPECT_EQ(attr(c.width + 1, row), 0x85) << row;
        }
    }
}

// The ruler needs two columns beside the sheet. Width 78 leaves exactly columns 78 and 79; width
// 79 leaves one, and then not even half a ruler may be drawn. Untouched cells still have their
// power-on attribute.
TEST_F(FrameTest, DisprulerDrawsNothingWhenTheSheetFillsTheColumns) {
    for (std::int16_t width : {79, 80}) {
        ed.sheetWidth = width;
        dispruler();
        for (int row = 0; row <= 24; row++) {
            EXPECT_EQ(rowText(row, 78, 79), "  ") << width << " row " << row;
            EXPECT_EQ(attr(78, row), TextScreen::POWER_ON_ATTR) << width << " row " << row;
            EXPECT_EQ(attr(79, row), TextScreen::POWER_ON_ATTR) << width << " row " << row;
        }
    }
}

// --- the mode name ---

// A name of the longest a prompt takes runs on over the scroll-back button but
// stops at the title row's end, a double-byte character whole or not at all:
// what runs past it would land on the drawing's first row.
TEST_F(FrameTest, ALongTitleNameStaysOnTheTitleRow) {
    const auto kana = [](int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += "\x82\xA0";  // a hiragana
        return s;
    };
    const struct {
        // Columns 43 to 79 give the name 37 columns. Eighteen pairs take 36 and end in column 78,
        // so a 19th would have its second half past the row. With an "x" in front, the 18th pair
        // ends exactly in column 79.
        const char *what;
        std::string name;
        int lastColumn;     // of the part compared
        std::string shown;  // from column 43
    } cases[] = {
        {"single-byte", std::string(56, 'n'), 79, std::string(37, 'n')},
        {"double-byte, the 19th would start in the last column", kana(28), 78, kana(18)},
        {"a pair that ends in the last column", std::string("x") + kana(27), 79, std::string("x") + kana(18)},
    };
    for (const auto &c : cases) {
        screensetup();
        // The whole field is cleared first because memcpy() copies no terminator; the zero left
        // after the name ends it.
        std::memset(ed.fileName, 0, sizeof ed.fileName);
        std::memcpy(ed.fileName, c.name.data(), c.name.size());
        disptitlename();
        EXPECT_EQ(sjisRow(0, 43, c.lastColumn), c.shown) << c.what;
        EXPECT_EQ(rowText(1, 0, 77), std::string(78, ' ')) << c.what;
        // Drawing the full title must keep the name within the row just as disptitlename() does.
        disptitle();
        EXPECT_EQ(rowText(1, 0, 77), std::string(78, ' ')) << c.what << ", full title";
    }
}

// A name typed on the command line may hold control bytes: the title shows
// them as "?", so an escape in a name never clears the screen or shows the
// console cursor.
TEST_F(FrameTest, ControlBytesInTheNameShowAsQuestionMarks) {
    screensetup();
    const bool cursorBefore = machine.console.cursorShown();
    // The literal is split because "\x07c" would be read as one hex escape, the 'c' being a hex
    // digit.
    std::strcpy(ed.fileName, "a\x1b[2Jb\x1b[>5l\x07"
                             "c\x7f");
    disptitlename();
    // The four control bytes, two escapes, \x07 and \x7f, become one "?" each, while the rest of
    // each sequence shows as plain text. That makes 14 columns, followed by the blanks of the name
    // field.
    EXPECT_EQ(rowText(0, 43, 60), "a?[2Jb?[>5l?c?    ");
    EXPECT_EQ(machine.console.cursorShown(), cursorBefore);
    EXPECT_NE(rowText(0, 0, 4), "     ") << "the title before the name stays";
}

TEST_F(FrameTest, DispmodeWritesTheNameAndBlanksTheMessageRow) {
    // Fills the message row with a character and an attribute of its own, so the test can tell
    // blanking the text from resetting the colours.
    for (int x = 0; x < 80; x++) putcell('m', 0x41, x, 24);
    dispmode(MSG_MODE_PASTE);
    EXPECT_EQ(sjisRow(23, 2, 7), MSG_MODE_PASTE) << "five half-width characters and a space";
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    EXPECT_EQ(attr(10, 24), 0x41) << "the message row keeps its colours";
    // Row 24, column 3 for the console is row 23, column 2 on the screen. Moving there must be the
    // first thing dispmode() writes.
    EXPECT_EQ(host.console.rfind("\x1b[24; 3H", 0), 0u);

    // Drawn over the previous name: both take columns 2 to 7, so nothing of the old name may
    // remain and column 8 stays a space.
    dispmode(MSG_MODE_DOT);
    EXPECT_EQ(sjisRow(23, 2, 7), MSG_MODE_DOT) << "three double-byte characters in the same six columns";
    EXPECT_EQ(code(8, 23), 0x20);
}

}  // namespace
