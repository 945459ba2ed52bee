#include "editor_fixture.h"

#include "screen/cells.h"

namespace {

class CellsTest : public EditorTest {};

TEST_F(CellsTest, PutkanjiWritesBothHalvesInJisLayout)
{
    struct Case {
        std::uint8_t first, second;
        std::uint8_t bytes[4];
    } cases[] = {
        {0x82, 0xA0, {0x04, 0x22, 0x04, 0xA2}},   // あ, JIS 2422h
        {0x81, 0x40, {0x01, 0x21, 0x01, 0xA1}},   // ideographic space, JIS 2121h
        {0x88, 0x9F, {0x10, 0x21, 0x10, 0xA1}},   // 亜, JIS 3021h
        {0xE0, 0x40, {0x3F, 0x21, 0x3F, 0xA1}},   // first code of the E0h block, JIS 5F21h
        {0x80, 0x40, {0xE0, 0x00, 0xE0, 0x80}},   // no Shift-JIS lead: converts to 0
        {0x82, 0x7F, {0xE0, 0x00, 0xE0, 0x80}},   // 7Fh is no second byte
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

TEST_F(CellsTest, PutcellOverARightHalfLeavesNoHalfInThatCell)
{
    putkanji(0x82, 0xA0, 0xE1, 4, 2);
    putcell('x', 0x81, 5, 2);
    EXPECT_EQ(code(5, 2, 0), 'x');
    EXPECT_EQ(code(5, 2, 1), 0x00);
    EXPECT_EQ(attr(5, 2), 0x81);
    EXPECT_EQ(code(4, 2, 1), 0x22) << "the left half stays until overwritten";
}

TEST_F(CellsTest, KanjitypeClassifiesByTheByteBefore)
{
    struct Case {
        std::uint8_t byte;
        int previous;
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

TEST_F(CellsTest, ClrrowBlanksCodesAndKeepsColours)
{
    putcell('A', 0x41, 0, 24);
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

TEST_F(CellsTest, MarkrectTakesCornersInAnyOrderAndLeavesCodes)
{
    putcell('Q', 0xE1, 3, 3);
    markrect(5, 4, 2, 2, 0xE5);
    for (int y = 1; y <= 5; y++)
        for (int x = 1; x <= 6; x++) {
            bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 4;
            EXPECT_EQ(attr(x, y), inside ? 0xE5 : 0xE1) << x << "," << y;
        }
    EXPECT_EQ(code(3, 3), 'Q');
}

TEST_F(CellsTest, DrawboxCornersAndEdges)
{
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

TEST_F(CellsTest, DispstrAndDispspaceWriteThroughTheConsole)
{
    conprintf("%c[%2d;%2dH", 27, 5, 3);
    dispstr("ab");
    dispspace(0);
    dispspace(-2);
    dispspace(2);
    dispstr("c");
    EXPECT_EQ(rowText(4, 2, 7), "ab  c ");
    EXPECT_EQ(machine.console.cursorCol(), 7);
}

TEST_F(CellsTest, WaitloopAsksTheHostForUnitsUpTo327)
{
    waitloop(6);
    EXPECT_EQ(host.waitedUnits, 6);
    waitloop(0);
    waitloop(-3);
    EXPECT_EQ(host.waitedUnits, 6);
    waitloop(327);
    EXPECT_EQ(host.waitedUnits, 333);
    waitloop(328);   // 32800 wraps negative: no wait
    EXPECT_EQ(host.waitedUnits, 333);
}

}  // namespace
