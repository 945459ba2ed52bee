#include "hosts/script/dump.h"

#include <gtest/gtest.h>

#include "platform/charset.h"
#include "platform/machine.h"
#include "tests/quiethost.h"

namespace {

struct ScreenFixture : ::testing::Test {
    ScreenFixture() { text.powerOn(); }
    void cell(int col, int row, std::uint8_t b0, std::uint8_t b1) {
        text.codes[TextScreen::offset(col, row)] = b0;
        text.codes[TextScreen::offset(col, row) + 1] = b1;
    }
    TextScreen text;
};

using DumpScreen = ScreenFixture;
using DumpAttr = ScreenFixture;

TEST_F(DumpScreen, CellsAsText) {
    cell(0, 0, 'A', 0);
    cell(1, 0, 0x04, 0x22);  // あ, JIS 2422, left half
    cell(2, 0, 0x04, 0xA2);  // and its right half
    cell(3, 0, 0x95, 0);     // a graphic character
    cell(5, 0, 'z', 0);
    // The stored form of an invalid pair: a single E0h and a half with no left.
    cell(0, 1, 0xE0, 0x00);
    cell(1, 1, 0xE0, 0x80);
    // A left half whose neighbour is another character's right half.
    cell(0, 2, 0x04, 0x22);
    cell(1, 2, 0x04, 0xA4);
    // A left half in the last column has no right half.
    cell(79, 3, 0x04, 0x22);
    // A left half whose neighbour is the right half of another row of the code table.
    cell(0, 5, 0x04, 0x22);
    cell(1, 5, 0x05, 0xA2);
    dump::Lines lines = dump::screen(text);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "Aあ" + std::string(charset::glyph(0x95)) + " z");
    EXPECT_EQ(lines[1], std::string(charset::glyph(0xE0)) + "?");
    EXPECT_EQ(lines[2], "??");
    EXPECT_EQ(lines[3], std::string(79, ' ') + "?");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "??");
}

TEST_F(DumpAttr, ColourLetters) {
    // The colour numbers 0..7 as the configuration maps them, then reverse and invisible.
    const std::uint8_t attributes[] = {0x01, 0x41, 0x81, 0xC1, 0x21, 0x61, 0xA1, 0xE1, 0x45, 0xE5, 0x40, 0xE4};
    for (int i = 0; i < 12; ++i) text.attrs[TextScreen::offset(i, 24)] = attributes[i];
    dump::Lines lines = dump::attr(text);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], std::string(80, 'w'));
    EXPECT_EQ(lines[24], "krgybmcwRW.." + std::string(68, 'w'));
}

TEST(DumpGfx, MainColourOfEachCell) {
    GraphicsPlane plane;
    ASSERT_NE(plane.setVideoMode(81), 0);
    auto fill = [&](int colour, int x1, int y1, int x2, int y2) {
        plane.setColour(colour);
        plane.rectangle(GFX_FILLED, x1, y1, x2, y2);
    };
    fill(3, 0, 0, 7, 0);          // cell 0: one row of colour 3, the rest 0
    fill(6, 8, 0, 15, 7);         // cell 1: half 6 ...
    fill(2, 8, 8, 15, 15);        //         ... half 2: a tie goes to 2
    fill(4, 16, 0, 23, 15);       // cell 2: all 4 ...
    fill(5, 16, 0, 17, 0);        //         ... but 2 pixels of 5
    fill(1, 632, 384, 639, 399);  // the last cell
    dump::Lines lines = dump::gfx(plane);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "324" + std::string(77, '.'));
    EXPECT_EQ(lines[1], std::string(80, '.'));
    EXPECT_EQ(lines[24], std::string(79, '.') + "1");
}

TEST(DumpGfx, OnlyTheShownPage) {
    GraphicsPlane plane;
    ASSERT_NE(plane.setVideoMode(81), 0);
    plane.pagePort(1);
    plane.setColour(7);
    plane.rectangle(GFX_FILLED, 0, 0, 639, 399);
    ASSERT_EQ(plane.shownPage(), 0);
    EXPECT_EQ(dump::gfx(plane)[0], std::string(80, '.'));
}

TEST(DumpSheet, LinesAsTextWithoutTrailingBlanks) {
    std::vector<std::string> sheet = {"ab  \x82\xa0  ", "\x80\x20x", "", "   ", "\x95", "  ", ""};
    EXPECT_EQ(dump::sheet(sheet), (dump::Lines{"ab  あ", "??x", "", "", "?"}));
    EXPECT_EQ(dump::sheet({"  ", ""}), dump::Lines{});
}

TEST(DumpState, PairsThenConsoleAndPointer) {
    QuietHost host;
    Machine machine(host);
    machine.console.write("\x1b[3;12H\x1b[>5h");
    machine.mouse.moveTo(639, 399);
    dump::Lines lines = dump::state({{"editorMode", "1"}, {"fileName", "あ.txt"}, {"lastFind", ""}}, machine);
    EXPECT_EQ(lines, (dump::Lines{"editorMode 1", "fileName あ.txt", "lastFind", "console 11 2 hidden",
                                  "pointer 79 24 hidden"}));
    MouseRegs show;
    show.ax = 1;
    machine.mouse.call(show);
    machine.console.write("\x1b[>5l");
    EXPECT_EQ(dump::state({}, machine).back(), "pointer 79 24 shown");
    EXPECT_EQ(dump::state({}, machine).front(), "console 11 2 shown");
}

TEST(DumpSection, HeadedByNameAndCount) {
    EXPECT_EQ(dump::section("sheet", {"a", "", "b"}), "== sheet 3\na\n\nb\n");
    EXPECT_EQ(dump::section("sheet", {}), "== sheet 0\n");
}

}  // namespace
