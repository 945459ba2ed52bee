/*
 * Checks how renderscreen lays the text plane over the graphics. Each test fills a fresh pair of
 * planes, renders them and then either compares a strip of cells with a stored picture or counts
 * and compares pixels. The stored pictures cover the look of whole glyphs; the counts state rules
 * that hold whatever shape the font gives a letter.
 */
#include "hosts/picture/screenimage.h"

#include <gtest/gtest.h>

#include "hosts/picture/tests/picturefixture.h"
#include "tests/goldenpicture.h"

using namespace picturetest;
using picture::ScreenImage;

namespace {

// Colour numbers as the image stores them, not graphics indices: blue is 4 here but 1 when
// drawing.
constexpr std::uint8_t BLACK_PIXEL = 0, RED_PIXEL = 1, GREEN_PIXEL = 2, BLUE_PIXEL = 4, WHITE_PIXEL = 7;
constexpr std::uint16_t JIS_A = 0x2422;    // あ
constexpr std::uint16_t JIS_KAN = 0x3441;  // 漢
constexpr std::uint8_t FULL_BLOCK = 0x87;

// How many pixels of the cell have `colour`.
int count(const ScreenImage &image, int col, int row, std::uint8_t colour) {
    // The comparison adds 0 or 1, so a cell of one colour gives 128.
    int n = 0;
    for (int y = 0; y < CELL_HEIGHT; y++)
        for (int x = 0; x < CELL_WIDTH; x++) n += image.at(col * CELL_WIDTH + x, row * CELL_HEIGHT + y) == colour;
    return n;
}

RgbPicture cells(const ScreenImage &image, int col, int row, int cols, int rows) {
    return crop(image, col * CELL_WIDTH, row * CELL_HEIGHT, cols * CELL_WIDTH, rows * CELL_HEIGHT);
}

TEST(ScreenImage, DoubleByteCharactersGolden) {
    Planes planes;
    // Each character takes two cells, here 1 and 2, then 4 and 5; the strip of seven keeps an
    // empty cell on both sides.
    planes.putkanji(JIS_A, GREEN, 1, 1);
    planes.putkanji(JIS_KAN, WHITE, 4, 1);
    EXPECT_TRUE(matchesgolden(cells(planes.render(), 0, 1, 7, 1), TEBRA_PICTURE_TEST_DATA, "kanji.png"));
}

TEST(ScreenImage, ReverseCellsGolden) {
    Planes planes;
    planes.put('A', WHITE | REVERSE, 1, 3);
    planes.put('g', YELLOW | REVERSE, 2, 3);
    // A space has no pixels to cut out, so this cell becomes solid cyan.
    planes.put(' ', CYAN | REVERSE, 3, 3);
    EXPECT_TRUE(matchesgolden(cells(planes.render(), 0, 3, 5, 1), TEBRA_PICTURE_TEST_DATA, "reverse.png"));
}

// A filled blue band with a red frame on the shown page; over it a glyph, a
// reverse cell (the band shows through its cut-out glyph), a cell without the
// visible bit, a blank and a rounded corner.
TEST(ScreenImage, CellsOverTheGraphicsBandGolden) {
    Planes planes;
    // Text row 5 covers pixel rows 80 to 95, so the band at 84 to 91 and its frame at 82 to 93 lie
    // inside the strip, with bare rows above and below.
    planes.fill(1, 1, 0, 84, 63, 91);
    planes.frame(1, 4, 2, 82, 61, 93);
    // Both shapes were drawn on page 1, which has to be the shown page for them to appear.
    planes.gfx.displayMode(DISPLAY_PAGE_1);
    planes.put('x', WHITE, 1, 5);
    planes.put('A', RED | REVERSE, 2, 5);
    planes.put('M', HIDDEN, 3, 5);
    planes.put(0x9C, MAGENTA, 5, 5);
    EXPECT_TRUE(matchesgolden(cells(planes.render(), 0, 5, 8, 1), TEBRA_PICTURE_TEST_DATA, "band.png"));
}

TEST(ScreenImage, OnlyTheShownPageShows) {
    Planes planes;
    planes.fill(0, 1, 0, 0, 639, 399);
    // Both pages are filled before either picture is taken, so only the switch of page can change
    // the result.
    planes.fill(1, 2, 0, 0, 639, 399);
    ScreenImage onPageZero = planes.render();
    planes.gfx.displayMode(DISPLAY_PAGE_1);
    ScreenImage onPageOne = planes.render();
    EXPECT_EQ(onPageZero.at(300, 200), BLUE_PIXEL);
    EXPECT_EQ(onPageOne.at(300, 200), GREEN_PIXEL);
}

TEST(ScreenImage, AttributeColoursAndGraphicsIndicesMeetInOneNumbering) {
    // Attribute colour numbers in their order; graphics indices count blue, green, red.
    constexpr std::uint8_t ATTRS[8] = {0x01, 0x41, 0x81, 0xC1, 0x21, 0x61, 0xA1, 0xE1};
    // Red and blue trade places between the numberings: yellow is number 3 (red 1 + green 2),
    // attribute C1h and graphics index 6 (red 4 + green 2).
    constexpr int GFX_INDEX[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int colour = 0; colour < 8; colour++) {
        Planes planes;
        planes.put(FULL_BLOCK, ATTRS[colour], 0, 0);
        // Pixels 8 to 15 across and 0 to 15 down are exactly cell 1, next to the text cell in the
        // same colour.
        planes.fill(0, GFX_INDEX[colour], 8, 0, 15, 15);
        ScreenImage image = planes.render();
        EXPECT_EQ(count(image, 0, 0, std::uint8_t(colour)), CELL_WIDTH * CELL_HEIGHT) << "attribute " << colour;
        EXPECT_EQ(count(image, 1, 0, std::uint8_t(colour)), CELL_WIDTH * CELL_HEIGHT) << "index " << colour;
    }
}

TEST(ScreenImage, PaletteIsTheDigitalEightColours) {
    struct Case {
        std::uint8_t colour, r, g, b;
    } cases[] = {{0, 0, 0, 0},   {1, 255, 0, 0},   {2, 0, 255, 0},   {3, 255, 255, 0},
                 {4, 0, 0, 255}, {5, 255, 0, 255}, {6, 0, 255, 255}, {7, 255, 255, 255}};
    for (const Case &c : cases) {
        picture::Rgb rgb = picture::colourrgb(c.colour);
        EXPECT_EQ(rgb.r, c.r) << int(c.colour);
        EXPECT_EQ(rgb.g, c.g) << int(c.colour);
        EXPECT_EQ(rgb.b, c.b) << int(c.colour);
    }
}

TEST(ScreenImage, HiddenCellsShowTheGraphicsOnly) {
    Planes planes;
    planes.fill(0, 1, 0, 0, 639, 399);
    planes.put(FULL_BLOCK, HIDDEN, 0, 0);
    // Reverse must not bring a hidden cell back: its inverted pixels would otherwise be painted.
    planes.put(FULL_BLOCK, HIDDEN | REVERSE, 1, 0);
    planes.putkanji(JIS_KAN, 0x00, 2, 0);
    ScreenImage image = planes.render();
    // Four columns, because the double-byte character at column 2 also takes column 3.
    for (int col = 0; col < 4; col++) EXPECT_EQ(count(image, col, 0, BLUE_PIXEL), CELL_WIDTH * CELL_HEIGHT) << col;
}

TEST(ScreenImage, ReverseFillsWhatTheGlyphLeavesAndCutsOutTheGlyph) {
    Planes planes;
    planes.put('W', WHITE, 0, 0);
    planes.put('W', WHITE | REVERSE, 1, 0);
    // Red under cell 2 only, pixels 16 to 23, so that its cut-out shows red where that of cell 1
    // shows black.
    planes.fill(0, 4, 16, 0, 23, 15);
    planes.put('W', WHITE | REVERSE, 2, 0);
    ScreenImage image = planes.render();
    // Counted from the normal cell rather than written as a number, so the test does not depend on
    // the font's shape for W.
    int glyph = count(image, 0, 0, WHITE_PIXEL);
    ASSERT_GT(glyph, 0);
    EXPECT_EQ(count(image, 1, 0, BLACK_PIXEL), glyph);
    EXPECT_EQ(count(image, 1, 0, WHITE_PIXEL), CELL_WIDTH * CELL_HEIGHT - glyph);
    EXPECT_EQ(count(image, 2, 0, RED_PIXEL), glyph);
    for (int y = 0; y < CELL_HEIGHT; y++)
        for (int x = 0; x < CELL_WIDTH; x++)
            EXPECT_NE(image.at(x, y) == WHITE_PIXEL, image.at(CELL_WIDTH + x, y) == WHITE_PIXEL) << x << "," << y;
}

// The display reads each cell by itself: a half whose partner was overwritten
// still shows its own half of the character.
TEST(ScreenImage, EachHalfOfADoubleByteCharacterShowsByItself) {
    Planes planes;
    // The whole character at columns 0 and 1 is the reference for both checks.
    planes.putkanji(JIS_KAN, WHITE, 0, 0);
    planes.putkanji(JIS_KAN, WHITE, 4, 0);
    // Overwrites the right half at column 5 and leaves the left one at column 4.
    planes.put(' ', WHITE, 5, 0);
    planes.putkanji(JIS_KAN, WHITE, 8, 0);
    // Overwrites the left half at column 8, so column 9 holds a right half with no partner.
    planes.put(' ', WHITE, 8, 0);
    ScreenImage image = planes.render();
    for (int y = 0; y < CELL_HEIGHT; y++)
        for (int x = 0; x < CELL_WIDTH; x++) {
            EXPECT_EQ(image.at(4 * CELL_WIDTH + x, y), image.at(x, y)) << "left half " << x << "," << y;
            EXPECT_EQ(image.at(9 * CELL_WIDTH + x, y), image.at(CELL_WIDTH + x, y)) << "right half " << x << "," << y;
        }
}

}  // namespace
