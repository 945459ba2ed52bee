/*
 * These tests drive a terminal emulator by feeding it bytes and then reading the character and
 * colour planes it wrote. Text and escape sequences go in through write(), which moves a cursor,
 * fills two-byte cells and scrolls, while the tests inspect the screen memory directly instead of
 * asking the console. Parser state lives across calls, so half a Shift-JIS pair or an unfinished
 * escape waits for the next write. The plain screen tests come first, because the console tests
 * rely on a powered-on screen as their blank baseline.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    // Both members are already constructed when this body runs, so the console is bound to the
    // screen before the screen is blanked.
    ConsoleTest() { screen.powerOn(); }

    // A cell has two bytes in the code plane, and `byte` picks one. For 82A0h written at the home
    // position, code(0, 0) is 04h and code(1, 0, 1) is A2h.
    std::uint8_t code(int col, int row, int byte = 0) const {
        return screen.codes[TextScreen::offset(col, row) + byte];
    }
    std::uint8_t attr(int col, int row) const { return screen.attrs[TextScreen::offset(col, row)]; }
    // Takes zero-based positions and sends the one-based, row-first form: at(78, 5) writes
    // ESC[6;79H.
    void at(int col, int row) {
        console.write("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
    }
    std::pair<int, int> cursor() const { return {console.cursorCol(), console.cursorRow()}; }
    static TextScreen poweredOn() {
        TextScreen blank;
        blank.powerOn();
        return blank;
    }
    // Number of cells whose code or attribute differ from `before`.
    int changedCells(const TextScreen &before) const {
        // Steps two bytes at a time because that is one cell, and a cell counts once even when
        // both its code and its attribute differ. Odd attribute bytes are not compared.
        int n = 0;
        for (int i = 0; i < TextScreen::PLANE_BYTES; i += 2)
            n += std::memcmp(before.codes + i, screen.codes + i, 2) != 0 || before.attrs[i] != screen.attrs[i];
        return n;
    }

    // Declared before the console, since members are built in this order and the console is
    // constructed from the screen.
    TextScreen screen;
    Console console{screen};
};

TEST(TextScreenTest, PowerOnBlanksEveryCellWhite) {
    TextScreen screen;
    // Fills the planes with a byte that equals none of the expected values, so a cell powerOn()
    // skipped would be noticed.
    std::memset(&screen, 0x55, sizeof screen);
    screen.powerOn();
    for (int i = 0; i < TextScreen::PLANE_BYTES; i += 2) {
        ASSERT_EQ(screen.codes[i], 0x20) << i;
        ASSERT_EQ(screen.codes[i + 1], 0x00) << i;
        ASSERT_EQ(screen.attrs[i], 0xE1) << i;
    }
}

// Two cells of a row as four code-plane bytes, and what the first one shows.
TEST(TextScreenTest, CodeCellsTellSingleBytesWholePairsAndHalves) {
    // The first byte of a pair is the JIS row less 20h, and the right half repeats the left with
    // 80h added to its second byte. So JIS 2422h is stored as 04 22 and 04 A2. Only a left half
    // directly followed by its own right half counts as a pair.
    const struct {
        int col;
        std::uint8_t bytes[4];
        CodeKind kind;
        std::uint8_t code;
        std::uint16_t jis;
    } cases[] = {
        {3, {'A', 0x00, 0x04, 0x22}, CodeKind::Single, 'A', 0},
        {3, {0x04, 0x22, 0x04, 0xA2}, CodeKind::Pair, 0, 0x2422},  // あ
        {3, {0x04, 0xA2, 0x04, 0x22}, CodeKind::Half, 0, 0},       // a right half first
        {3, {0x04, 0x22, 0x04, 0x24}, CodeKind::Half, 0, 0},       // the next cell is another left half
        {3, {0x04, 0x22, 0x05, 0xA2}, CodeKind::Half, 0, 0},       // a right half of another row of JIS
        {3, {0x04, 0x22, 'B', 0x00}, CodeKind::Half, 0, 0},        // cut by a single byte
        {3, {0xE0, 0x00, 0xE0, 0x80}, CodeKind::Single, 0xE0, 0},  // an invalid pair as putkanji leaves it
        {79, {0x04, 0x22, 0x04, 0xA2}, CodeKind::Half, 0, 0},      // the last column: the next row is not its half
    };
    for (const auto &c : cases) {
        TextScreen screen;
        screen.powerOn();
        int off = TextScreen::offset(c.col, 5);
        // At column 79 the four bytes run on into column 0 of the next row. The matching right
        // half is then there in memory, and codeCell() must still not join the two across the row
        // end.
        std::memcpy(screen.codes + off, c.bytes, 4);
        CodeCell cell = screen.codeCell(c.col, 5);
        SCOPED_TRACE(testing::Message() << c.col << " " << int(c.bytes[0]) << " " << int(c.bytes[1]));
        EXPECT_EQ(cell.kind, c.kind);
        // The zeros in the table for other kinds are fillers, so code is compared only for single
        // bytes and jis only for pairs.
        if (c.kind == CodeKind::Single) {
            EXPECT_EQ(cell.code, c.code);
        }
        if (c.kind == CodeKind::Pair) {
            EXPECT_EQ(cell.jis, c.jis);
        }
    }
}

TEST_F(ConsoleTest, StartsHomeShownWhite) {
    EXPECT_EQ(cursor(), std::pair(0, 0));
    EXPECT_TRUE(console.cursorShown());
    EXPECT_EQ(console.attribute(), 0xE1);
    EXPECT_FALSE(console.functionKeyLineHidden());
    EXPECT_FALSE(console.flag3Cleared());
}

TEST_F(ConsoleTest, CursorPositionEscapes) {
    // Parameters are row then column, counted from one and perhaps padded with spaces. Missing or
    // zero ones count as 1, and those past the edge are clamped: ESC[99;99H ends at column 79, row
    // 24, and ESC[;5H at column 4, row 0.
    struct Case {
        const char *seq;
        int col, row;
    } cases[] = {
        {"\x1b[ 1; 1H", 0, 0},  {"\x1b[12;40H", 39, 11}, {"\x1b[ 5; 9H", 8, 4},   {"\x1b[26; 1H", 0, 24},
        {"\x1b[ 1;81H", 79, 0}, {"\x1b[ 1;80H", 79, 0},  {"\x1b[25;80H", 79, 24}, {"\x1b[99;99H", 79, 24},
        {"\x1b[H", 0, 0},       {"\x1b[0;0H", 0, 0},     {"\x1b[7H", 0, 6},       {"\x1b[;5H", 4, 0},
    };
    for (const Case &c : cases) {
        // Starts each case from column 9, row 9, which no case expects, so a sequence that was
        // ignored cannot pass.
        console.write("\x1b[10;10H");
        console.write(c.seq);
        // Adding 1 skips the ESC byte, so a failure message does not move the cursor of the
        // terminal that prints it.
        EXPECT_EQ(console.cursorCol(), c.col) << c.seq + 1;
        EXPECT_EQ(console.cursorRow(), c.row) << c.seq + 1;
    }
    EXPECT_EQ(changedCells(poweredOn()), 0);
}

TEST_F(ConsoleTest, TextLandsAtTheCursorInTheLastColour) {
    // Indexed by the digit of ESC[3nm. Bit 0 of the digit gives 40h, bit 1 gives 80h and bit 2
    // gives 20h, on top of a constant 01h; digit 5 is 40h + 20h + 01h = 61h.
    const std::uint8_t colours[8] = {0x01, 0x41, 0x81, 0xC1, 0x21, 0x61, 0xA1, 0xE1};
    for (int n = 0; n < 8; ++n) {
        // From the second round on, the attribute still has the 04h set by the ESC[4nm before it,
        // so the A also shows that a 3n colour takes that bit away again.
        console.write(std::string("\x1b[3") + char('0' + n) + "mA");
        console.write(std::string("\x1b[4") + char('0' + n) + "mB");
    }
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(code(2 * n, 0), 'A');
        EXPECT_EQ(attr(2 * n, 0), colours[n]) << n;
        EXPECT_EQ(code(2 * n + 1, 0), 'B');
        EXPECT_EQ(attr(2 * n + 1, 0), colours[n] | 0x04) << n;
    }
    // An empty parameter must act like 0 and bring back white, from a plain colour here and from
    // one with 04h below.
    console.write("\x1b[31m\x1b[m");
    EXPECT_EQ(console.attribute(), 0xE1);
    console.write("\x1b[42m\x1b[0m");
    EXPECT_EQ(console.attribute(), 0xE1);
}

TEST_F(ConsoleTest, WrapsAfterColumn79) {
    at(0, 3);
    // The 79 x's fill columns 0 to 78 and the y takes column 79. The cursor moves to the next row
    // at once, not when a further character arrives.
    console.write(std::string(79, 'x') + "y");
    EXPECT_EQ(code(79, 3), 'y');
    EXPECT_EQ(cursor(), std::pair(0, 4));
    console.write("z");
    EXPECT_EQ(code(0, 4), 'z');
}

TEST_F(ConsoleTest, LineFeedKeepsTheColumnAndCarriageReturnGoesHome) {
    // After "ab" the cursor stands at column 7 of row 2. The line feed changes only the row, and
    // the carriage return below only the column.
    console.write("\x1b[ 3; 6Hab\n");
    EXPECT_EQ(cursor(), std::pair(7, 3));
    console.write("\r");
    EXPECT_EQ(cursor(), std::pair(0, 3));
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowScrollsInABlankRowOfTheCurrentColour) {
    // The line feed comes with the cursor on row 24, so the rows move up by one: "second" reaches
    // row 0 with its red 41h, and "last" reaches row 23. The colour is changed just before the
    // line feed, so the new row must take 21h + 04h = 25h and not the colour of the text above it.
    console.write("\x1b[ 1; 1H\x1b[31mtop\x1b[ 2; 1Hsecond\x1b[25; 1Hlast\x1b[44m\n");
    EXPECT_EQ(console.cursorRow(), 24);
    EXPECT_EQ(console.cursorCol(), 4);
    EXPECT_EQ(code(0, 0), 's');
    EXPECT_EQ(attr(0, 0), 0x41);
    EXPECT_EQ(code(0, 23), 'l');
    for (int col = 0; col < TextScreen::COLS; ++col) {
        EXPECT_EQ(code(col, 24), 0x20);
        EXPECT_EQ(code(col, 24, 1), 0x00);
        EXPECT_EQ(attr(col, 24), 0x25);
    }
}

TEST_F(ConsoleTest, WritingTheLastCellScrollsAtOnce) {
    // Writing in column 79 of row 24 wraps to a row that does not exist, so the screen scrolls
    // right away. Z is therefore found on row 23, and "mark" has moved from row 1 to row 0.
    console.write("\x1b[ 2; 1Hmark\x1b[25;80HZ");
    EXPECT_EQ(code(79, 23), 'Z');
    EXPECT_EQ(code(0, 0), 'm');
    EXPECT_EQ(code(79, 24), 0x20);
    EXPECT_EQ(cursor(), std::pair(0, 24));
}

TEST_F(ConsoleTest, ShiftJisPairFillsTwoCellsInTheKanjiLayout) {
    console.write("\x1b[32m\x1b[ 3; 5H\x82\xa0\x81\x40");
    // Shift-JIS 82A0h is JIS 2422h and 8140h is JIS 2121h. Less 20h in the first byte, and with
    // 80h added in the right halves, that makes these four cells.
    const std::uint8_t expected[8] = {0x04, 0x22, 0x04, 0xA2, 0x01, 0x21, 0x01, 0xA1};
    EXPECT_EQ(std::memcmp(screen.codes + TextScreen::offset(4, 2), expected, 8), 0);
    for (int col = 4; col < 8; ++col) EXPECT_EQ(attr(col, 2), 0x81) << col;
    EXPECT_EQ(console.cursorCol(), 8);
}

TEST_F(ConsoleTest, PairArrivesInTwoWrites) {
    // A lead byte is held back: nothing may show until the next byte tells whether it starts a
    // pair.
    console.write(std::uint8_t{0x82});
    EXPECT_EQ(changedCells(poweredOn()), 0);
    console.write(std::uint8_t{0xA0});
    EXPECT_EQ(code(0, 0), 0x04);
    EXPECT_EQ(code(1, 0, 1), 0xA2);
}

TEST_F(ConsoleTest, PairWhoseLeadFallsInColumn79MovesWholeToTheNextRow) {
    at(78, 5);
    // The a moves the cursor to column 79, where only the left half would fit. That cell stays
    // blank and both halves go to columns 0 and 1 of the next row.
    console.write("a\x82\xa0");
    EXPECT_EQ(code(78, 5), 'a');
    EXPECT_EQ(code(79, 5), 0x20);
    EXPECT_EQ(code(0, 6), 0x04);
    EXPECT_EQ(code(1, 6, 1), 0xA2);
    EXPECT_EQ(cursor(), std::pair(2, 6));
}

TEST_F(ConsoleTest, PairInColumn78EndsTheRow) {
    at(78, 5);
    // Here both halves just fit in columns 78 and 79, so the pair stays and the wrap happens after
    // it.
    console.write("\x82\xa0");
    EXPECT_EQ(code(78, 5), 0x04);
    EXPECT_EQ(code(79, 5, 1), 0xA2);
    EXPECT_EQ(cursor(), std::pair(0, 6));
}

TEST_F(ConsoleTest, SingleBytesShowAsGlyphs) {
    // Control bytes other than BEL, LF, CR and ESC, 7Fh, 80h (no Shift-JIS
    // lead), katakana, and a lead byte not followed by a second byte.
    console.write(std::string_view("\x01\x08\x7f\x80\xa5\x82 ", 7));
    // 82h waits for its second byte, and a space cannot be one. Both then appear as glyphs of
    // their own, so seven bytes fill seven cells with a zero second byte each.
    const std::uint8_t shown[7] = {0x01, 0x08, 0x7F, 0x80, 0xA5, 0x82, 0x20};
    for (int col = 0; col < 7; ++col) {
        EXPECT_EQ(code(col, 0), shown[col]) << col;
        EXPECT_EQ(code(col, 0, 1), 0x00) << col;
    }
    EXPECT_EQ(console.cursorCol(), 7);
}

TEST_F(ConsoleTest, BellRingsWithoutWriting) {
    int rings = 0;
    console.onBell = [&] { ++rings; };
    console.write("\a");
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(console.cursorCol(), 0);
    EXPECT_EQ(changedCells(poweredOn()), 0);
}

TEST_F(ConsoleTest, MalformedAndUnknownEscapesAreDropped) {
    // Each case must vanish whole, its final byte included, and must not touch colour, cursor or
    // screen. In the case ending in 82h that byte must not be kept as a lead, because the A that
    // follows is a valid second byte and would be drawn as part of a pair.
    const std::string cases[] = {
        "\x1bX",    "\x1b[1;2;3H", "\x1b[1;2;3;4;5H", "\x1b[1 2H", "\x1b[" + std::string(40, '1') + ";1H",
        "\x1b[99z", "\x1b[>9h",    "\x1b[>5m",        "\x1b[5h",   "\x1b[3J",
        "\x1b[1>H", "\x1b[\x82",   "\x1b[2\x01",      "\x1b[?25h",
    };
    for (const std::string &seq : cases) {
        // The space wipes the A left by the previous case. Otherwise writing A over A would change
        // no cell and the count of 1 below would fail.
        console.write("\x1b[33m\x1b[ 4; 4H \x1b[ 4; 4H");
        TextScreen before = screen;
        console.write(seq);
        console.write("A");
        EXPECT_EQ(code(3, 3), 'A') << seq.substr(1);
        EXPECT_EQ(attr(3, 3), 0xC1) << seq.substr(1);
        EXPECT_EQ(changedCells(before), 1) << seq.substr(1);
        EXPECT_TRUE(console.cursorShown()) << seq.substr(1);
        EXPECT_EQ(console.cursorCol(), 4) << seq.substr(1);
    }
}

TEST_F(ConsoleTest, EscapeRestartsAnUnfinishedOne) {
    // If the second ESC were taken as a bad parameter, the rest of the sequence would show up as
    // text; instead it begins a new escape that is obeyed.
    console.write("\x1b[1;\x1b[ 3; 3H");
    EXPECT_EQ(cursor(), std::pair(2, 2));
}

TEST_F(ConsoleTest, ClearScreenBlanksWithTheCurrentAttributeAndHomes) {
    // Colour 45 is 61h + 04h = 65h. The loop expects it in every cell, so clearing must also
    // recolour cells that were never written.
    console.write("\x1b[10;10H\x82\xa0text\x1b[45m\x1b[2J");
    EXPECT_EQ(cursor(), std::pair(0, 0));
    for (int i = 0; i < TextScreen::PLANE_BYTES; i += 2) {
        ASSERT_EQ(screen.codes[i], 0x20) << i;
        ASSERT_EQ(screen.codes[i + 1], 0x00) << i;
        ASSERT_EQ(screen.attrs[i], 0x65) << i;
    }
}

TEST_F(ConsoleTest, CursorHideShowAndFlags) {
    // The > forms switch console state only: h and l are opposites for 5 and 1, and the count at
    // the end shows that no cell changes.
    console.write("\x1b[>5h");
    EXPECT_FALSE(console.cursorShown());
    console.write("\x1b[>5l");
    EXPECT_TRUE(console.cursorShown());
    console.write("\x1b[>1h");
    EXPECT_TRUE(console.functionKeyLineHidden());
    console.write("\x1b[>1l");
    EXPECT_FALSE(console.functionKeyLineHidden());
    console.write("\x1b[>3l");
    EXPECT_TRUE(console.flag3Cleared());
    EXPECT_EQ(changedCells(poweredOn()), 0);
    EXPECT_EQ(console.cursorCol(), 0);
}

TEST_F(ConsoleTest, ResetRestoresTheStartStateButKeepsTheScreen) {
    // Moves every checked property away from its start value and ends inside an escape. If reset()
    // kept the parser state, the later "1m" would complete ESC[31m and print nothing, instead of
    // putting a 1 in the home cell.
    console.write("\x1b[>5h\x1b[>1h\x1b[>3l\x1b[41m\x1b[5;5Hx\x1b[3");
    console.reset();
    EXPECT_EQ(cursor(), std::pair(0, 0));
    EXPECT_TRUE(console.cursorShown());
    EXPECT_EQ(console.attribute(), 0xE1);
    EXPECT_FALSE(console.functionKeyLineHidden());
    EXPECT_FALSE(console.flag3Cleared());
    EXPECT_EQ(code(4, 4), 'x');
    console.write("1m");  // the unfinished escape is gone
    EXPECT_EQ(code(0, 0), '1');
}

}  // namespace
