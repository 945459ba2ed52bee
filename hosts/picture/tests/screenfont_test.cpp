/*
 * Checks the glyphs of the fixture's font: the single-byte cells, the halves of double-byte
 * characters, and the flat byte table a font can be written to and rebuilt from. A glyph is
 * sixteen row bytes, top row first, with the high bit as the leftmost pixel, and the expected
 * values are written in that form. The two helpers on codes state which single-byte codes are
 * blank and which must differ from one another. The tests only read the shared font, so none
 * depends on another having run.
 */
#include "hosts/picture/screenfont.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/picture/tests/picturefixture.h"

using picture::CellGlyph;
using picturetest::font;

namespace {

bool blank(const CellGlyph &glyph) {
    return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

// The last test needs no upper bound, since the callers stop at 0xFF. 0xFC falls between the two
// high ranges on purpose: it carries a backslash and so has pixels.
bool isblankcode(int code) {
    return code == 0x00 || code == 0x20 || code == 0x7F || code == 0xA0 || (code >= 0xF8 && code <= 0xFB) ||
           code >= 0xFD;
}

TEST(ScreenFont, EverySingleByteCodeButTheBlankOnesHasPixels) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; code++)
        EXPECT_EQ(blank(font().single(std::uint8_t(code))), isblankcode(code)) << std::hex << code;
}

bool isdrawncode(int code) {
    return (code >= 0x01 && code <= 0x1F) || (code >= 0x80 && code <= 0x9F) || (code >= 0xE0 && code <= 0xF7);
}

// The three ranges hold 31, 32 and 24 codes, 87 in all, which makes 87 * 86 / 2 = 3741 pairs;
// starting b at a + 1 compares each pair once and no glyph with itself.
TEST(ScreenFont, OurDrawnGlyphsAreAllDifferent) {
    for (int a = 0; a < 256; a++)
        for (int b = a + 1; b < 256; b++)
            if (isdrawncode(a) && isdrawncode(b)) {
                EXPECT_NE(font().single(std::uint8_t(a)), font().single(std::uint8_t(b)))
                    << std::hex << a << " and " << b;
            }
}

// Backslash and tilde as Shift-JIS text means them today, and FCh the same
// backslash as 5Ch.
TEST(ScreenFont, BackslashAndTildeAreAscii) {
    const CellGlyph &backslash = font().single(0x5C);
    int firstRow = 0, lastRow = 15;
    while (backslash[firstRow] == 0) firstRow++;
    while (backslash[lastRow] == 0) lastRow--;
    // A higher bit lies further left, so a stroke that starts at the left and ends at the right
    // has the larger byte in its top row. A forward slash would give the opposite order.
    EXPECT_GT(backslash[firstRow], backslash[lastRow]) << "falls from the left";
    EXPECT_EQ(font().single(0xFC), backslash);
    const CellGlyph &tilde = font().single(0x7E);
    EXPECT_EQ(std::count_if(tilde.begin(), tilde.end(), [](std::uint8_t row) { return row != 0; }), 3);
}

struct GraphicCase {
    std::uint8_t code;
    CellGlyph rows;
};

// The strokes of the graphic characters meet across cells: a vertical line
// in pixel column 3, a horizontal one in pixel row 7, blocks in eighths.
TEST(ScreenFont, GraphicCharactersFromOurTable) {
    // Column 0 is bit 0x80, so column 3 is 0x80 >> 3 = 0x10.
    constexpr std::uint8_t V = 0x10;
    const GraphicCase cases[] = {
        {0x80, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
        {0x87, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x88, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        {0x8E, {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}},
        {0x8F, {V, V, V, V, V, V, V, 0xFF, V, V, V, V, V, V, V, V}},
        {0x94, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x95, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x96, {V, V, V, V, V, V, V, V, V, V, V, V, V, V, V, V}},
        {0x97, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {0x98, {0, 0, 0, 0, 0, 0, 0, 0x1F, V, V, V, V, V, V, V, V}},
        {0x9B, {V, V, V, V, V, V, V, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x9C, {0, 0, 0, 0, 0, 0, 0, 0x07, 0x08, V, V, V, V, V, V, V}},
        {0xE0, {0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0}},
        {0xE1, {V, V, V, V, V, 0x1F, V, V, V, 0x1F, V, V, V, V, V, V}},
        {0xEF, {0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 8, 8, 4, 4, 2, 2, 1, 1}},
    };
    // Without the int conversion the stream would print the code as a character instead of a hex
    // number.
    for (const GraphicCase &c : cases) EXPECT_EQ(font().single(c.code), c.rows) << std::hex << int(c.code);
}

TEST(ScreenFont, TrianglesSplitTheCellAlongItsDiagonal) {
    const CellGlyph &lowerRight = font().single(0xE4), &upperLeft = font().single(0xE7);
    const CellGlyph &lowerLeft = font().single(0xE5), &upperRight = font().single(0xE6);
    for (int y = 0; y < 16; y++) {
        // An XOR of 0xFF means that each pixel of the row is lit in exactly one of the two
        // triangles: no gap and no overlap along the diagonal.
        EXPECT_EQ(lowerRight[y] ^ upperLeft[y], 0xFF) << y;
        EXPECT_EQ(lowerLeft[y] ^ upperRight[y], 0xFF) << y;
        EXPECT_EQ(lowerRight[y], upperRight[15 - y]) << y;
    }
    // The checks above would also hold if the glyphs were swapped in pairs, so three rows pin down
    // the shape itself. They fit (y + 1) / 2 lit pixels: 0, 1 and 8 for rows 0, 1 and 15.
    EXPECT_EQ(lowerRight[0], 0x00);
    EXPECT_EQ(lowerRight[1], 0x01);
    EXPECT_EQ(lowerRight[15], 0xFF);
}

TEST(ScreenFont, HalvesOfADoubleByteCharacter) {
    // 一 (JIS 306C): one horizontal stroke across both halves.
    const CellGlyph &left = font().kanjihalf(0x306C, false), &right = font().kanjihalf(0x306C, true);
    int strokeRows = 0;
    for (int y = 0; y < 16; y++)
        if (left[y] && right[y]) strokeRows++;
    EXPECT_GE(strokeRows, 1);
    EXPECT_NE(left, right);
}

// Codes without a character in the font (NEC row 13 here) and codes that are
// no JIS character at all show the geta mark.
TEST(ScreenFont, UnknownDoubleByteCodesShowTheGetaMark) {
    const CellGlyph &geta = font().kanjihalf(0x222E, false);
    // With a blank mark the comparisons below would pass for codes that draw nothing at all, so
    // the test stops here in that case.
    ASSERT_FALSE(blank(geta));
    // 2D21 is a well-formed code in row 2Dh - 20h = 13; the others have a row or a cell outside
    // 21h..7Eh, on either side of the range.
    for (std::uint16_t jis : {0x2D21, 0x0000, 0x2120, 0x7F21, 0x217F})
        EXPECT_EQ(font().kanjihalf(jis, false), geta) << std::hex << jis;
    // An ordinary character must differ, or a font that answers each code with the mark would
    // pass.
    EXPECT_NE(font().kanjihalf(0x2422, false), geta);
}

// The table the web page's build embeds gives back every glyph the font
// files give, in the places the table's order promises.
TEST(ScreenFont, TheTableGivesBackEveryGlyph) {
    std::vector<std::uint8_t> table = font().table();
    ASSERT_EQ(table.size(), picture::ScreenFont::TABLE_BYTES);
    std::optional<picture::ScreenFont> copy = picture::ScreenFont::fromtable(table.data(), table.size());
    ASSERT_TRUE(copy);
    for (int code = 0; code < 256; code++)
        EXPECT_EQ(copy->single(std::uint8_t(code)), font().single(std::uint8_t(code)));
    for (int row = 0x21; row <= 0x7E; row++)
        for (int cell = 0x21; cell <= 0x7E; cell++)
            for (bool right : {false, true}) {
                auto jis = std::uint16_t(row << 8 | cell);
                // ASSERT rather than EXPECT, since a shifted table would otherwise report up to 94
                // * 94 * 2 = 17672 failures.
                ASSERT_EQ(copy->kanjihalf(jis, right), font().kanjihalf(jis, right)) << std::hex << jis;
            }
    EXPECT_EQ(copy->kanjihalf(0x7F21, false), font().kanjihalf(0x222E, false));
    // 亜 (JIS 3021), the first kanji, lies after the singles and rows 21h..2Fh.
    const std::size_t first = (256 + ((0x30 - 0x21) * 94) * 2) * 16;
    // At 16 bytes a glyph the offset is (256 + 15 * 94 * 2) * 16 = 49216, and the left half comes
    // first.
    EXPECT_TRUE(std::equal(table.begin() + std::ptrdiff_t(first), table.begin() + std::ptrdiff_t(first + 16),
                           font().kanjihalf(0x3021, false).begin()));
    // A table one byte short is refused as a whole.
    EXPECT_FALSE(picture::ScreenFont::fromtable(table.data(), table.size() - 1));
}

TEST(ScreenFont, AMissingFontIsReported) {
    std::string error;
    EXPECT_FALSE(picture::ScreenFont::load(error, "/nonexistent/fonts"));
    EXPECT_NE(error.find("/nonexistent/fonts/"), std::string::npos) << error;
}

}  // namespace
