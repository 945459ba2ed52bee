#include "editor_fixture.h"

#include "input/pointer.h"
#include "input/zones.h"
#include "platform/charset.h"
#include "screen/cells.h"
#include "sheet/sheet.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using Bytes = std::string;   // Shift-JIS bytes

const Bytes A = "\x82\xA0";   // あ
const Bytes I = "\x82\xA2";   // い
const Bytes U = "\x82\xA4";   // う
const Bytes SMALL_A = "\x82\x9F";   // ぁ: its second byte lies in the lead range

constexpr std::uint8_t NEW_ATTR = 0x41;
constexpr std::uint8_t OLD_ATTR = 0x05;

const std::uint8_t *bytesof(const Bytes &b) { return reinterpret_cast<const std::uint8_t *>(b.data()); }

class SheetTest : public EditorTest {
protected:
    void usewidth(int width)
    {
        ed.sheetWidth = static_cast<std::int16_t>(width);
        setsheetsizes();
    }

    // Stores raw bytes at the start of a line, as loading a file does.
    void setline(int line, const Bytes &bytes, int column = 0)
    {
        std::memcpy(ed.sheet + line * ed.sheetWidth + column, bytes.data(), bytes.size());
    }
    Bytes sheetline(int line) const
    {
        return Bytes(reinterpret_cast<const char *>(ed.sheet + line * ed.sheetWidth), ed.sheetWidth);
    }
    Bytes padded(const Bytes &bytes) const { return bytes + Bytes(ed.sheetWidth - bytes.size(), ' '); }

    // The screen row read back as Shift-JIS: a single-byte cell gives its code,
    // a left half gives the pair, a right half that follows its left half
    // nothing and any other right half '?'.
    Bytes shown(int y, int from, int to) const
    {
        Bytes text;
        bool afterLeftHalf = false;
        for (int x = from; x <= to; x++) {
            std::uint8_t c0 = code(x, y, 0), c1 = code(x, y, 1);
            if (c1 == 0) {
                text += static_cast<char>(c0);
                afterLeftHalf = false;
            } else if (c1 < 0x80) {
                std::uint16_t sjis = charset::jistosjis(static_cast<std::uint16_t>(((c0 + 0x20) << 8) | c1));
                text += static_cast<char>(sjis >> 8);
                text += static_cast<char>(sjis & 0xFF);
                afterLeftHalf = true;
            } else {
                if (!afterLeftHalf)
                    text += '?';
                afterLeftHalf = false;
            }
        }
        return text;
    }
    Bytes shownline(int y) const { return shown(y, 0, ed.sheetWidth - 1); }

    // Per column: 'o' untouched, 't' redrawn in the text colour, 'n' the new
    // character's colour.
    std::string attrmask(int y, int columns) const
    {
        std::string mask;
        for (int x = 0; x < columns; x++) {
            std::uint8_t a = attr(x, y);
            mask += a == OLD_ATTR ? 'o' : a == ed.attrText ? 't' : a == NEW_ATTR ? 'n' : '?';
        }
        return mask;
    }

    // Draws the rows from the Sheet and marks every cell as old.
    void showrows(int first, int last)
    {
        redrawrows(static_cast<std::int16_t>(first), static_cast<std::int16_t>(last));
        markrect(0, first, 79, last, OLD_ATTR);
    }

    struct Snapshot {
        std::vector<std::uint8_t> codes, attrs;
    };
    Snapshot screenrow(int y) const
    {
        int o = TextScreen::offset(0, y);
        return {{machine.text.codes + o, machine.text.codes + o + 160},
                {machine.text.attrs + o, machine.text.attrs + o + 160}};
    }
    bool samerow(int y, const Snapshot &s) const
    {
        Snapshot now = screenrow(y);
        return now.codes == s.codes && now.attrs == s.attrs;
    }
};

// Every writer on screen row 3 (Sheet line 2) of a 78-column Sheet. The lines
// above and below hold text that no write may touch.
struct RepairCase {
    const char *name;
    Bytes start;                     // line 2 from column 0, the rest spaces
    std::function<void()> write;
    Bytes sheet;                     // line 2 afterwards, from column 0
    Bytes screen;                    // row 3 afterwards, from column 0
    std::string attrs;               // row 3 colours, the rest of the row untouched
};

void cell(char c, int x) { putsheetcell(static_cast<std::uint8_t>(c), NEW_ATTR, x, 3); }
void kanji(const Bytes &k, int x) { putsheetkanji(k[0], k[1], NEW_ATTR, x, 3); }
void str(const Bytes &s, int x, int mode = PUT_BOTH)
{
    putsheetstr(bytesof(s), static_cast<std::int16_t>(s.size()), NEW_ATTR, x, 3, mode);
}

const Bytes PAD76(76, 'p');   // fills the line up to the last two columns
const Bytes PAD77(77, 'p');

TEST_F(SheetTest, WritersRepairTheCharactersTheyCut)
{
    const RepairCase cases[] = {
        {"cell over a right half", "ab" + A + "c", [] { cell('x', 3); }, "ab xc", "ab xc", "ootno"},
        {"cell over a left half", "ab" + A + "c", [] { cell('x', 2); }, "abx c", "abx c", "oonto"},
        {"cell over a single byte", "abc", [] { cell('x', 1); }, "axc", "axc", "ono"},
        {"cell over a lone lead in the last column", PAD76 + "a\x82", [] { cell('x', 77); }, PAD76 + "ax",
         PAD76 + "ax", std::string(77, 'o') + "n"},
        {"cell over a right half in the last column", PAD76 + A, [] { cell('x', 77); }, PAD76 + " x",
         PAD76 + " x", std::string(76, 'o') + "tn"},
        {"kanji over a left half of another", "a" + A, [] { kanji(I, 0); }, I + " ", I + " ", "nnt"},
        {"kanji over a right half", "ab" + A + "c", [] { kanji(I, 3); }, "ab " + I, "ab " + I, "ootnn"},
        {"kanji whose right half cuts a left half", "abcd" + U, [] { kanji(I, 3); }, "abc" + I + " ",
         "abc" + I + " ", "ooonnt"},
        {"kanji cutting on both sides", "ab" + A + U, [] { kanji(I, 3); }, "ab " + I + " ", "ab " + I + " ",
         "ootnnt"},
        {"kanji exactly over another", "ab" + A + "c", [] { kanji(I, 2); }, "ab" + I + "c", "ab" + I + "c",
         "oonno"},
        {"classes come from the old bytes", SMALL_A + A, [] { kanji(I, 1); }, " " + I + " ", " " + I + " ",
         "tnnt"},
        {"kanji at the last two columns over a lone lead", PAD76 + "a\x82", [] { kanji(I, 76); }, PAD76 + I,
         PAD76 + I, std::string(76, 'o') + "nn"},
        {"string starting on a right half", "ab" + A + "c", [] { str("xy", 3); }, "ab xy", "ab xy", "ootnn"},
        {"string ending on a left half", "abcd" + U, [] { str("xy", 3); }, "abcxy ", "abcxy ", "ooonnt"},
        {"string with a pair in it", "abcde", [] { str("x" + A, 1); }, "ax" + A + "e", "ax" + A + "e", "onnno"},
        {"string ending in a lead byte", "abcd", [] { str("x\x82", 1); }, "axcd", "axcd", "onoo"},
        {"string over a lone lead in the last column", PAD77 + "\x82", [] { str("x", 77); }, PAD77 + "x",
         PAD77 + "x", std::string(77, 'o') + "n"},
        {"string into the Sheet only", "ab" + A + "c", [] { str("xy", 3, PUT_SHEET); }, "ab xy",
         "ab" + A + "c", "ooooo"},
        {"string onto the screen only", "ab" + A + "c", [] { str("xy", 3, PUT_SCREEN); }, "ab" + A + "c",
         "ab xy", "ootnn"},
        {"string with no write mode", "ab" + A + "c", [] { str("xy", 3, PUT_NONE); }, "ab" + A + "c",
         "ab" + A + "c", "ooooo"},
    };
    for (const RepairCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        setline(1, Bytes(78, 'Z'));
        setline(2, c.start);
        setline(3, Bytes(78, 'Y'));
        showrows(2, 4);
        Snapshot above = screenrow(2), below = screenrow(4);

        c.write();

        EXPECT_EQ(sheetline(2), padded(c.sheet));
        EXPECT_EQ(shownline(3), padded(c.screen));
        EXPECT_EQ(attrmask(3, 80), c.attrs + std::string(80 - c.attrs.size(), 'o'));
        EXPECT_EQ(sheetline(1), Bytes(78, 'Z'));
        EXPECT_EQ(sheetline(3), Bytes(78, 'Y'));
        EXPECT_TRUE(samerow(2, above));
        EXPECT_TRUE(samerow(4, below));
    }
}

TEST_F(SheetTest, CellWritesRaiseTheExtentAndMarkTheSheetModified)
{
    EXPECT_EQ(ed.sheetUsedLines, 0);
    putsheetcell('a', NEW_ATTR, 0, 1);   // line 0, column 0
    EXPECT_EQ(ed.sheetUsedLines, 1);
    EXPECT_EQ(ed.sheetHighOffset, 0);
    EXPECT_EQ(ed.modified, 1);

    putsheetcell('b', NEW_ATTR, 10, 6);   // line 5
    EXPECT_EQ(ed.sheetUsedLines, 6);
    EXPECT_EQ(ed.sheetHighOffset, 5 * 78 + 10);

    putsheetkanji(A[0], A[1], NEW_ATTR, 70, 3);   // line 2: lower, no change
    EXPECT_EQ(ed.sheetUsedLines, 6);
    EXPECT_EQ(ed.sheetHighOffset, 5 * 78 + 10);

    ed.topLineOffset = 20;
    putsheetkanji(A[0], A[1], NEW_ATTR, 4, 2);   // line 22: the lead's offset counts
    EXPECT_EQ(ed.sheetHighOffset, 22 * 78 + 4);
    EXPECT_EQ(ed.sheetUsedLines, 23);

    ed.modified = 0;
    str("xyz", 0);
    str("xyz", 5, PUT_SCREEN);
    putsheetstr(bytesof("xyz"), 3, NEW_ATTR, 0, 22, PUT_SHEET);   // line 42
    EXPECT_EQ(ed.sheetHighOffset, 22 * 78 + 4) << "strings leave the extent to their callers";
    EXPECT_EQ(ed.sheetUsedLines, 23);
    EXPECT_EQ(ed.modified, 0);
}

TEST_F(SheetTest, AfterABlockReachedTheEndNoCellWriteRaisesTheExtent)
{
    ed.sheetHighOffset = static_cast<std::int16_t>(ed.sheetLines * ed.sheetWidth);
    ed.sheetUsedLines = ed.sheetLines;
    ed.topLineOffset = static_cast<std::int16_t>(ed.sheetLines - ed.statusRow);
    putsheetcell('x', NEW_ATTR, 77, 22);   // the last cell of the last line
    EXPECT_EQ(ed.sheetHighOffset, 51 * 78);
    EXPECT_EQ(ed.sheetUsedLines, 51);
    EXPECT_EQ(ed.sheet[50 * 78 + 77], 'x');
}

TEST_F(SheetTest, StringsAreCutAtTheRightMargin)
{
    setline(2, Bytes(78, 'Q'));
    setline(3, Bytes(78, 'Y'));
    showrows(1, 22);
    Snapshot below = screenrow(4);

    str("abcdefghijkl", 70);
    EXPECT_EQ(sheetline(2), Bytes(70, 'Q') + "abcdefgh");
    EXPECT_EQ(shown(3, 70, 79), "abcdefgh  ") << "the ruler columns are not written";
    EXPECT_EQ(attrmask(3, 80), std::string(70, 'o') + "nnnnnnnnoo");

    // The eighth byte begins a pair whose second byte lies beyond the margin.
    str("ABCDEFG" + A + "xyz", 70);
    EXPECT_EQ(sheetline(2), Bytes(70, 'Q') + "ABCDEFGh");
    EXPECT_EQ(shown(3, 70, 77), "ABCDEFGh");
    EXPECT_EQ(sheetline(3), Bytes(78, 'Y'));
    EXPECT_TRUE(samerow(4, below));
}

TEST_F(SheetTest, StringsForRowsOffTheScreenReachTheSheetOnly)
{
    ed.topLineOffset = 5;
    for (int y : {0, 23, 24}) {
        SCOPED_TRACE(y);
        int line = y + 5;
        setline(line, "ab" + A + "c");
        Snapshot before = screenrow(y);

        putsheetstr(bytesof("xy"), 2, NEW_ATTR, 3, static_cast<std::int16_t>(y), PUT_SCREEN);
        EXPECT_EQ(sheetline(line), padded("ab" + A + "c"));
        EXPECT_TRUE(samerow(y, before));

        putsheetstr(bytesof("xy"), 2, NEW_ATTR, 3, static_cast<std::int16_t>(y), PUT_BOTH);
        EXPECT_EQ(sheetline(line), padded("ab xy")) << "the repair blank too";
        EXPECT_TRUE(samerow(y, before));
    }
}

TEST_F(SheetTest, RedrawrowsKeepsToTheSheetRows)
{
    for (int line = 0; line < ed.sheetLines; line++)
        setline(line, "line" + std::to_string(line));
    markrect(0, 0, 79, 24, OLD_ATTR);

    redrawrows(5, 3);
    for (int y = 0; y < 25; y++)
        EXPECT_EQ(attrmask(y, 80), std::string(80, 'o')) << "nothing redrawn, row " << y;

    redrawrows(0, 40);
    EXPECT_EQ(attrmask(0, 80), std::string(80, 'o'));
    for (int y = 1; y <= 22; y++) {
        EXPECT_EQ(shownline(y), padded("line" + std::to_string(y - 1)));
        EXPECT_EQ(attrmask(y, 80), std::string(78, 't') + "oo") << y;
    }
    EXPECT_EQ(attrmask(23, 80), std::string(80, 'o'));
    EXPECT_EQ(attrmask(24, 80), std::string(80, 'o'));

    ed.topLineOffset = 28;
    redrawrows(22, 22);
    EXPECT_EQ(shownline(22), padded("line50"));
    EXPECT_EQ(shownline(21), padded("line20")) << "only the rows asked for";
}

TEST_F(SheetTest, ALoneLeadInTheLastColumnPairsWithTheNextLine)
{
    struct Case {
        int width;
        int firstRow, lastRow;
        std::uint8_t cellAfter[2];   // the cell after the left half in text memory
        Bytes nextRowStart;          // how row 4 begins
    } cases[] = {
        {78, 3, 3, {0x04, 0xA2}, " "},      // the right half lands in the ruler column
        {78, 3, 4, {0x04, 0xA2}, "\xA0"},
        {80, 3, 3, {0x04, 0xA2}, "?"},      // the right half is the next row's first cell,
        {80, 3, 4, {0xA0, 0x00}, "\xA0"},   // which is drawn again from its own first byte
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " rows " << c.firstRow << ".." << c.lastRow);
        usewidth(c.width);
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        machine.text.poweron();
        setline(2, "\x82", c.width - 1);   // row 3
        setline(3, "\xA0");               // row 4

        redrawrows(static_cast<std::int16_t>(c.firstRow), static_cast<std::int16_t>(c.lastRow));
        EXPECT_EQ(shown(3, c.width - 1, c.width - 1), A);
        EXPECT_EQ(code(c.width, 3, 0), c.cellAfter[0]);
        EXPECT_EQ(code(c.width, 3, 1), c.cellAfter[1]);
        EXPECT_EQ(shown(4, 0, 0), c.nextRowStart);
    }
}

TEST_F(SheetTest, ALoneLeadInTheSheetsVeryLastCellShowsAsOneByte)
{
    for (int width : {80, 50, 40}) {
        SCOPED_TRACE(width);
        usewidth(width);
        machine.text.poweron();
        ed.sheet[SHEET_BYTES - 1] = 0x82;
        ed.topLineOffset = static_cast<std::int16_t>(ed.sheetLines - ed.statusRow);
        Snapshot statusRow = screenrow(23);

        redrawrows(1, 22);
        EXPECT_EQ(code(width - 1, 22, 0), 0x82);
        EXPECT_EQ(code(width - 1, 22, 1), 0x00);
        EXPECT_EQ(attr(width - 1, 22), ed.attrText);
        EXPECT_TRUE(samerow(23, statusRow));
        if (width < 80)
            EXPECT_EQ(shown(22, width, width), " ") << "nothing beside it";
    }
}

TEST_F(SheetTest, ScrollstepStaysWithinTheSheetAndAlwaysRedraws)
{
    struct Case {
        int width;
        int from;
        std::uint8_t key;
        int to;
    } cases[] = {
        {78, -1, KEY_SCROLL_UP, -1}, {78, -1, KEY_SCROLL_DOWN, 0}, {78, 28, KEY_SCROLL_DOWN, 28},
        {78, 27, KEY_SCROLL_DOWN, 28}, {78, 28, 'x', 27},           {40, 76, KEY_SCROLL_DOWN, 77},
        {40, 77, KEY_SCROLL_DOWN, 77}, {40, 0, KEY_SCROLL_UP, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " from " << c.from << " key " << int(c.key));
        usewidth(c.width);
        for (int line = 0; line < ed.sheetLines; line++)
            setline(line, "L" + std::to_string(line));
        ed.topLineOffset = static_cast<std::int16_t>(c.from);
        markrect(0, 1, 79, 22, OLD_ATTR);

        scrollstep(c.key);
        EXPECT_EQ(ed.topLineOffset, c.to);
        EXPECT_EQ(shownline(1), padded("L" + std::to_string(c.to + 1)));
        EXPECT_EQ(shownline(22), padded("L" + std::to_string(c.to + 22)));
        EXPECT_EQ(attrmask(1, c.width), std::string(c.width, 't'));
        // The ruler follows: line numbers beside the Sheet at width 78 and less.
        EXPECT_EQ(attr(c.width, 1), ed.attrMenuReverse);
    }
}

// Held scrolling, with the pointer on the arrows of editZones.
class ScrollTest : public SheetTest {
protected:
    ScrollTest() { setzones(); }

    static constexpr int DOWN_X = 77 * 8, DOWN_Y = 23 * 16 + 8;   // the "↓" of the status row
    static constexpr int UP_X = 77 * 8, UP_Y = 8;                 // the "↑" of the title row

    // The left button goes down at a pixel; the event reader has taken the
    // click and ended its pass, as it does before handing a scroll key over.
    void holdat(int x, int y)
    {
        machine.mouse.moveTo(x, y);
        machine.mouse.press(MouseDriver::LEFT);
        std::int16_t status, count, col, row;
        mousehold('L', status, count, col, row);
        machine.pollpass();
    }

    // At each idle point: note where the view stands, then do `then`.
    void atidle(std::function<void(Machine &)> then = nullptr)
    {
        host.input.push_back([this, then](Machine &m) {
            seen.push_back(ed.topLineOffset);
            if (then)
                then(m);
        });
    }
    static void release(Machine &m) { m.mouse.release(MouseDriver::LEFT); }

    std::vector<int> seen;
};

TEST_F(ScrollTest, HeldOnAnArrowTheViewMovesOneLinePerPass)
{
    holdat(DOWN_X, DOWN_Y);
    atidle();
    atidle();
    atidle(release);
    scrollview(KEY_SCROLL_DOWN);
    // The first step, then one step per pass, each pass an idle point.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ed.topLineOffset, 3) << "no step after the release";
    EXPECT_EQ(host.pacedIdlePoints, host.idlePoints) << "every step changed the screen";
}

TEST_F(ScrollTest, SlidingOntoTheOtherArrowTurnsTheDirection)
{
    ed.topLineOffset = 10;
    holdat(DOWN_X, DOWN_Y);
    atidle([](Machine &m) { m.mouse.moveTo(UP_X, UP_Y); });
    atidle();
    atidle(release);
    scrollview(KEY_SCROLL_DOWN);
    // The pass that saw the pointer move found something new, so it is no
    // idle point: two steps back before the next one.
    EXPECT_EQ(seen, (std::vector<int>{12, 10, 9}));
    EXPECT_EQ(ed.topLineOffset, 9);
}

TEST_F(ScrollTest, LeavingTheArrowsEndsTheRepeat)
{
    ed.topLineOffset = 10;
    holdat(UP_X, UP_Y);
    atidle([](Machine &m) { m.mouse.moveTo(320, 200); });   // the drawing area
    scrollview(KEY_SCROLL_UP);
    EXPECT_EQ(seen, (std::vector<int>{8}));
    EXPECT_EQ(ed.topLineOffset, 8);
}

TEST_F(ScrollTest, OneStepOnlyWhenTheButtonIsNotHeldOnAnArrow)
{
    struct Case {
        const char *name;
        std::function<void(Machine &)> setup;
        std::uint8_t key;
        int to;
    } cases[] = {
        {"a scroll key", [](Machine &m) { m.mouse.moveTo(DOWN_X, DOWN_Y); }, KEY_SCROLL_DOWN, 6},
        {"a click already released",
         [](Machine &m) {
             m.mouse.moveTo(UP_X, UP_Y);
             m.mouse.press(MouseDriver::LEFT);
             m.mouse.release(MouseDriver::LEFT);
         },
         KEY_SCROLL_UP, 4},
        {"held on the title row left of the arrow (region work)",
         [](Machine &m) {
             m.mouse.moveTo(100, 8);
             m.mouse.press(MouseDriver::LEFT);
         },
         KEY_SCROLL_UP, 4},
        {"the right button held on the arrow",
         [](Machine &m) {
             m.mouse.moveTo(DOWN_X, DOWN_Y);
             m.mouse.press(MouseDriver::RIGHT);
         },
         KEY_SCROLL_DOWN, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        machine.mouse.release(MouseDriver::LEFT);
        machine.mouse.release(MouseDriver::RIGHT);
        ed.topLineOffset = 5;
        c.setup(machine);
        int idleBefore = host.idlePoints;
        scrollview(c.key);
        EXPECT_EQ(ed.topLineOffset, c.to);
        EXPECT_EQ(host.idlePoints, idleBefore);
    }
}

}  // namespace
