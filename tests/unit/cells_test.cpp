/*
 * Exercises the functions that write characters and colours into the text screen, whose codes and
 * attributes lie in two separate planes. The tests write through the editor's functions and read
 * the cells back with the fixture's code, attr and rowText, where columns and rows count from 0.
 * Waiting is checked through the units the test host adds up. The last test points the editor at
 * guarded planes of its own, to catch writes outside the screen, and must put the editor's
 * pointers back at the end.
 */
#include "editor_fixture.h"
#include "guarded.h"

#include <functional>

#include "core/bytes.h"
#include "screen/cells.h"

namespace {

class CellsTest : public EditorTest {};

// A pair fills two cells of two code bytes each. The first byte is the JIS row less 20h, the
// second the JIS column, with 80h added in the right cell: 2422h gives 04 22 and 04 A2. A pair
// that converts to 0 goes through the same sums, 00h - 20h wrapping to E0h, which explains E0 00
// E0 80.
TEST_F(CellsTest, PutkanjiWritesBothHalvesInJisLayout) {
    struct Case {
        std::uint8_t first, second;
        std::uint8_t bytes[4];
    } cases[] = {
        {0x82, 0xA0, {0x04, 0x22, 0x04, 0xA2}},  // あ, JIS 2422h
        {0x81, 0x40, {0x01, 0x21, 0x01, 0xA1}},  // ideographic space, JIS 2121h
        {0x88, 0x9F, {0x10, 0x21, 0x10, 0xA1}},  // 亜, JIS 3021h
        {0xE0, 0x40, {0x3F, 0x21, 0x3F, 0xA1}},  // first code of the E0h block, JIS 5F21h
        {0x80, 0x40, {0xE0, 0x00, 0xE0, 0x80}},  // no Shift-JIS lead: converts to 0
        {0x82, 0x7F, {0xE0, 0x00, 0xE0, 0x80}},  // 7Fh is no second byte
    };
    for (const Case &c : cases) {
        putkanji(c.first, c.second, 0x41, 10, 3);
        SCOPED_TRACE(testing::Message() << std::hex << int(c.first) << " " << int(c.second));
        EXPECT_EQ(code(10, 3, 0), c.bytes[0]);
        EXPECT_EQ(code(10, 3, 1), c.bytes[1]);
        EXPECT_EQ(code(11, 3, 0), c.bytes[2]);
        EXPECT_EQ(code(11, 3, 1), c.bytes[3]);
        EXPECT_EQ(attr(10, 3), 0x41);
        EXPECT_EQ(attr(11, 3), 0x41);
    }
}

// The kanji leaves A2h in the second code byte of column 5. Putcell has to clear that byte as well
// as set the first, or the cell would still hold part of a kanji.
TEST_F(CellsTest, PutcellOverARightHalfLeavesNoHalfInThatCell) {
    putkanji(0x82, 0xA0, 0xE1, 4, 2);
    putcell('x', 0x81, 5, 2);
    EXPECT_EQ(code(5, 2, 0), 'x');
    EXPECT_EQ(code(5, 2, 1), 0x00);
    EXPECT_EQ(attr(5, 2), 0x81);
    EXPECT_EQ(code(4, 2, 1), 0x22) << "the left half stays until overwritten";
}

// The class of the previous byte is decided first: after a lead even a space is a trail, and after
// a trail the pair is over and 95h starts a new one. Otherwise 80h to 9Fh and E0h to FFh count as
// leads, which is wider than Shift-JIS, where 80h and FFh start nothing.
TEST_F(CellsTest, KanjitypeClassifiesByTheByteBefore) {
    struct Case {
        std::uint8_t byte;
        ByteClass previous;
        ByteClass expected;
    } cases[] = {
        {0x41, BYTE_SINGLE, BYTE_SINGLE}, {0xA5, BYTE_SINGLE, BYTE_SINGLE}, {0xDF, BYTE_SINGLE, BYTE_SINGLE},
        {0xA0, BYTE_SINGLE, BYTE_SINGLE}, {0x7F, BYTE_SINGLE, BYTE_SINGLE}, {0x80, BYTE_SINGLE, BYTE_LEAD},
        {0x95, BYTE_SINGLE, BYTE_LEAD},   {0x9F, BYTE_SINGLE, BYTE_LEAD},   {0xE0, BYTE_SINGLE, BYTE_LEAD},
        {0xFF, BYTE_SINGLE, BYTE_LEAD},   {0x95, BYTE_TRAIL, BYTE_LEAD},    {0x20, BYTE_LEAD, BYTE_TRAIL},
        {0x82, BYTE_LEAD, BYTE_TRAIL},    {0x41, BYTE_TRAIL, BYTE_SINGLE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kanjitype(c.byte, c.previous), c.expected) << std::hex << int(c.byte) << " after " << c.previous;
}

TEST_F(CellsTest, ClrrowBlanksCodesAndKeepsColours) {
    putcell('A', 0x41, 0, 24);
    // The pair at column 78 also covers column 79, so the last cell of the row has a second code
    // byte to clear and a colour of its own to keep.
    putkanji(0x82, 0xA0, 0x81, 78, 24);
    clrrow(24);
    for (int x = 0; x < 80; x++) {
        EXPECT_EQ(code(x, 24, 0), 0x20);
        EXPECT_EQ(code(x, 24, 1), 0x00);
    }
    EXPECT_EQ(attr(0, 24), 0x41);
    EXPECT_EQ(attr(79, 24), 0x81);
    EXPECT_EQ(code(0, 23), 0x20) << "only row 24";
}

TEST_F(CellsTest, MarkrectTakesCornersInAnyOrderAndLeavesCodes) {
    putcell('Q', 0xE1, 3, 3);
    markrect(5, 4, 2, 2, 0xE5);
    // The loop runs one cell past the rectangle on each side, so a mark that is a row or column
    // too large is seen. Both corners belong to the rectangle: columns 2 to 5, rows 2 to 4.
    for (int y = 1; y <= 5; y++)
        for (int x = 1; x <= 6; x++) {
            bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 4;
            EXPECT_EQ(attr(x, y), inside ? 0xE5 : 0xE1) << x << "," << y;
        }
    EXPECT_EQ(code(3, 3), 'Q');
}

TEST_F(CellsTest, DrawboxCornersAndEdges) {
    // The last argument picks the corner set: 9Ch to 9Fh for false, 98h to 9Bh for true, in the
    // order top left, top right, bottom left, bottom right. The edges are 95h across and 96h down.
    drawbox(0, 21, 79, 23, 0x81, false);
    EXPECT_EQ(code(0, 21), 0x9C);
    EXPECT_EQ(code(79, 21), 0x9D);
    EXPECT_EQ(code(0, 23), 0x9E);
    EXPECT_EQ(code(79, 23), 0x9F);
    EXPECT_EQ(code(0, 22), 0x96);
    EXPECT_EQ(code(79, 22), 0x96);
    EXPECT_EQ(code(1, 21), 0x95);
    EXPECT_EQ(code(78, 23), 0x95);
    EXPECT_EQ(code(40, 22), 0x20) << "the inside is left alone";
    EXPECT_EQ(attr(79, 23), 0x81);

    drawbox(2, 2, 4, 4, 0xE1, true);
    EXPECT_EQ(code(2, 2), 0x98);
    EXPECT_EQ(code(4, 2), 0x99);
    EXPECT_EQ(code(2, 4), 0x9A);
    EXPECT_EQ(code(4, 4), 0x9B);
}

TEST_F(CellsTest, DispstrAndDispspaceWriteThroughTheConsole) {
    // The escape sequence counts from 1, so 5;3 is row 4, column 2 here. "ab" takes columns 2 and
    // 3, the two spaces 4 and 5, "c" column 6, and the cursor ends at 7. The counts 0 and -2 must
    // print nothing, or "c" would move.
    conprintf("%c[%2d;%2dH", 27, 5, 3);
    dispstr("ab");
    dispspace(0);
    dispspace(-2);
    dispspace(2);
    dispstr("c");
    EXPECT_EQ(rowText(4, 2, 7), "ab  c ");
    EXPECT_EQ(machine.console.cursorCol(), 7);
}

TEST_F(CellsTest, WaitloopAsksTheHostForUnitsUpTo327) {
    waitloop(6);
    EXPECT_EQ(host.waitedUnits(), 6);
    waitloop(0);
    waitloop(-3);
    EXPECT_EQ(host.waitedUnits(), 6);
    // 327 is the largest count that works: a hundred times that is 32700, still within a signed
    // 16-bit number. The host's total grows from 6 to 333.
    waitloop(327);
    EXPECT_EQ(host.waitedUnits(), 333);
    waitloop(328);  // 32800 wraps negative: no wait
    EXPECT_EQ(host.waitedUnits(), 333);
}

// The planes in guarded buffers: a cell off the 80 x 25 screen is written
// nowhere, and a rectangle reaching past the edges marks only what is on it.
TEST_F(CellsTest, WritersKeepToThePlanes) {
    Guarded codes(TextScreen::PLANE_BYTES, 0x20), attrs(TextScreen::PLANE_BYTES, 0xE1);
    // The guarded buffers die with this test, so the editor's pointers are kept here to be
    // restored.
    std::uint8_t *const ownCodes = ed.textVramCodes, *const ownAttrs = ed.textVramAttrs;
    ed.textVramCodes = codes.inner();
    ed.textVramAttrs = attrs.inner();

    struct Case {
        const char *name;
        std::function<void()> write;
    } cases[] = {
        {"cell left of the screen", [] { putcell('x', 0x41, -1, 3); }},
        {"cell above the screen", [] { putcell('x', 0x41, 5, -1); }},
        {"cell right of the screen", [] { putcell('x', 0x41, 80, 3); }},
        {"cell below the screen", [] { putcell('x', 0x41, 39, 25); }},
        {"kanji in the very last cell", [] { putkanji(0x82, 0xA0, 0x41, 79, 24); }},
        {"kanji right of the screen", [] { putkanji(0x82, 0xA0, 0x41, 80, 3); }},
        {"kanji left of the screen", [] { putkanji(0x82, 0xA0, 0x41, -2, 3); }},
        {"kanji below the screen", [] { putkanji(0x82, 0xA0, 0x41, 0, 25); }},
        {"row above the screen", [] { clrrow(-1); }},
        {"row below the screen", [] { clrrow(25); }},
        {"rectangle off the screen", [] { markrect(80, 25, 120, 40, 0x41); }},
        {"box off the screen", [] { drawbox(81, 26, 90, 30, 0x41, true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The guards alone are not enough. In a plane stored row by row, column 80 of row 3 is the
        // memory of column 0 of row 4, so such a write stays inside the buffer and only the
        // comparison of contents shows it. The kanji at 79,24 has room for its left half only, and
        // even that half must not be written.
        const auto codesBefore = codes.contents(), attrsBefore = attrs.contents();
        c.write();
        EXPECT_EQ(codes.contents(), codesBefore);
        EXPECT_EQ(attrs.contents(), attrsBefore);
        EXPECT_TRUE(codes.guardsintact() && attrs.guardsintact());
    }

    // Clipped to the screen, this leaves columns 0 to 79 of rows 23 and 24.
    markrect(-3, 23, 90, 40, 0x41);
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 80; x++)
            ASSERT_EQ(attrs.inner()[TextScreen::offset(x, y)], y >= 23 ? 0x41 : 0xE1) << x << "," << y;
    // Only columns 75 to 79 and rows 20 to 24 are visible: the top left corner, part of the top
    // edge and part of the left edge. The right and bottom edges are off the screen and must not
    // be pulled in to its border.
    drawbox(75, 20, 85, 30, 0x81, true);
    auto codeat = [&](int x, int y) { return codes.inner()[TextScreen::offset(x, y)]; };
    EXPECT_EQ(codeat(75, 20), 0x98) << "the part on the screen is drawn";
    EXPECT_EQ(codeat(79, 20), 0x95);
    EXPECT_EQ(codeat(75, 24), 0x96);
    EXPECT_TRUE(codes.guardsintact() && attrs.guardsintact());

    ed.textVramCodes = ownCodes;
    ed.textVramAttrs = ownAttrs;
}

}  // namespace
