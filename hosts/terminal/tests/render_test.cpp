// The renderer's output played into libvterm must show the emulated screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>

#include "program/editor.h"
#include "hosts/terminal/renderer.h"
#include "input/zones.h"
#include "hosts/terminal/tests/erasingterminal.h"
#include "hosts/terminal/tests/textcells.h"
#include "hosts/terminal/tests/vtermscreen.h"
#include "platform/charset.h"
#include "platform/pc98.h"
#include "platform/utf8.h"
#include "input/zones.h"
#include "screen/frame.h"
#include "screen/graphics.h"
#include "sheet/sheet.h"
#include "tests/quiethost.h"

namespace terminal {
namespace {

using termtest::VtermScreen;

constexpr std::uint8_t WHITE = 0xE1, RED = 0x41, BLUE_REVERSE = 0x25;

// What the renderer sends is valid UTF-8 whose only control characters are
// its own: ESC starting its sequences, and the cursor's backspace, carriage
// return and line feed. No C1 control, raw or encoded, and no DEL.
void expectOnlyOwnControls(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        auto decoded = utf8::decodefirst(bytes.substr(i));
        ASSERT_TRUE(decoded) << "no well-formed UTF-8 character at " << i;
        char32_t c = decoded->codepoint;
        ASSERT_FALSE((c < 0x20 && c != 0x1B && c != '\b' && c != '\r' && c != '\n') || (c >= 0x7F && c < 0xA0))
            << "control character " << std::hex << std::uint32_t(c) << " sent at " << std::dec << i;
        i += decoded->length;
    }
}

bool setsScrollRegion(const std::string &bytes) {
    return std::regex_search(bytes, std::regex("\x1b\\[[0-9]+;[0-9]+r"));
}

// The same numbers below `n` on every run, so a failing case comes back.
class Numbers {
public:
    explicit Numbers(std::uint32_t first) : state_(first) {}
    std::uint32_t operator()(std::uint32_t n) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) % n;
    }

private:
    std::uint32_t state_;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { text.powerOn(); }

    std::string draw(TerminalSize size = {}) { return drawOn(vt, size); }
    std::string drawOn(VtermScreen &screen, TerminalSize size) {
        ScreenView view{text, gfx, cursorShown, cursorCol, cursorRow, pointerShown, pointerX, pointerY};
        std::string bytes = renderer.frame(composer.compose(view), size);
        screen.feed(bytes);
        return bytes;
    }
    void put(int col, int row, std::uint8_t code, std::uint8_t attr = WHITE) {
        termtest::putcode(text, col, row, code, attr);
    }
    void putPair(int col, int row, std::uint8_t lead, std::uint8_t trail, std::uint8_t attr = WHITE) {
        termtest::putpair(text, col, row, lead, trail, attr);
    }
    // Rows top..bottom move `lines` up (down when negative), as a scroll
    // moves them; the rows that come in get a line of text of their own.
    void moveRows(int top, int bottom, int lines) {
        const int bytes = TextScreen::COLS * 2;
        auto rowAt = [](std::uint8_t *plane, int row) { return plane + TextScreen::offset(0, row); };
        for (std::uint8_t *plane : {text.codes, text.attrs}) {
            if (lines > 0)
                std::memmove(rowAt(plane, top), rowAt(plane, top + lines),
                             std::size_t(bytes * (bottom - top + 1 - lines)));
            else
                std::memmove(rowAt(plane, top - lines), rowAt(plane, top),
                             std::size_t(bytes * (bottom - top + 1 + lines)));
        }
        for (int i = 0; i < std::abs(lines); i++) {
            int row = lines > 0 ? bottom - i : top + i;
            for (int col = 0; col < TextScreen::COLS; col++) put(col, row, ' ');
            putString(20, row, "came in " + std::to_string(row));
        }
    }
    void pointerAt(int col, int row) {
        pointerShown = true;
        pointerX = cellcentrex(col);
        pointerY = cellcentrey(row);
    }
    void putString(int col, int row, std::string_view s, std::uint8_t attr = WHITE) {
        for (char c : s) put(col++, row, std::uint8_t(c), attr);
    }
    // Every cell of the terminal shows the glyph the emulated cell holds: a
    // single-byte code its glyph, a double-byte character its character at
    // the left cell, an unpaired half "?". Blank cells over graphics are left
    // to the graphics tests.
    void expectShowsText() { expectShowsTextOn(vt); }
    void expectShowsTextOn(const VtermScreen &screen) {
        for (int row = 0; row < TextScreen::ROWS; row++) {
            for (int col = 0; col < TextScreen::COLS; col++) {
                CodeCell code = text.codeCell(col, row);
                std::string want;
                if (code.kind == CodeKind::Single) {
                    want = charset::glyph(code.code);
                    if (want == " ") continue;
                } else if (code.kind == CodeKind::Pair) {
                    want = charset::jisutf8(code.jis);
                    EXPECT_EQ(screen.cell(col, row).text, want) << "pair at " << col << "," << row;
                    col++;
                    continue;
                } else {
                    want = "?";
                }
                EXPECT_EQ(screen.cell(col, row).text, want) << "cell " << col << "," << row;
            }
        }
    }

    TextScreen text;
    GraphicsPlane gfx;
    Composer composer;
    Renderer renderer;
    VtermScreen vt;
    bool cursorShown = false, pointerShown = false;
    int cursorCol = 0, cursorRow = 0, pointerX = 0, pointerY = 0;
};

TEST_F(RenderTest, AsciiInColourAndReverseOnExplicitBlack) {
    putString(0, 0, "Hello", RED);
    putString(10, 0, "Rev", BLUE_REVERSE);
    put(13, 0, ' ', BLUE_REVERSE);
    putString(0, 24, "bottom right corner is drawn too");
    put(79, 24, 'Z');
    draw();
    expectShowsText();
    EXPECT_EQ(vt.row(0, 0, 14), "Hello     Rev ");
    EXPECT_EQ(vt.cell(0, 0).fg, 1);
    EXPECT_EQ(vt.cell(10, 0).fg, 0);
    EXPECT_EQ(vt.cell(10, 0).bg, 4);
    EXPECT_EQ(vt.cell(13, 0).bg, 4) << "a reverse space is a band of colour";
    for (int row = 0; row < TextScreen::ROWS; row++) {
        for (int col = 0; col < TextScreen::COLS; col++) {
            if (col >= 10 && col <= 13 && row == 0) continue;
            ASSERT_EQ(vt.cell(col, row).bg, 0) << col << "," << row;
        }
    }
}

TEST_F(RenderTest, DoubleByteCharactersFillTheirTwoCells) {
    putPair(10, 5, 0x82, 0xA0);  // あ
    put(12, 5, 'X');
    putPair(20, 5, 0x81, 0x9B);  // ○, drawn one column wide by this terminal
    put(22, 5, 'Y');
    putPair(78, 3, 0x8A, 0xBF);  // 漢 in the last two columns
    put(30, 5, 0xB1);            // ｱ, half-width katakana: one cell
    put(31, 5, 0xDD);            // ﾝ
    draw();
    expectShowsText();
    EXPECT_EQ(vt.cell(10, 5).width, 2);
    EXPECT_EQ(vt.cell(12, 5).text, "X");
    EXPECT_EQ(vt.cell(21, 5).text, " ") << "the right cell of a narrow-drawn pair is blank";
    EXPECT_EQ(vt.cell(22, 5).text, "Y");
    EXPECT_EQ(vt.row(5, 0, 39), std::string(10, ' ') + "あX" + std::string(7, ' ') + "○ Y" + std::string(7, ' ') +
                                    "ｱﾝ" + std::string(7, ' '));
}

TEST_F(RenderTest, UnpairedHalvesShowAsQuestionMarks) {
    putPair(0, 7, 0x82, 0xA0);
    int left = TextScreen::offset(79, 6), right = TextScreen::offset(0, 7);
    text.codes[left] = text.codes[right];  // a left half at column 79 ...
    text.codes[left + 1] = text.codes[right + 1] & 0x7F;
    put(1, 7, 'b');              // ... whose right half is on the next row
    putPair(10, 7, 0x80, 0x40);  // no Shift-JIS: E0h 00h / E0h 80h
    draw();
    EXPECT_EQ(vt.cell(79, 6).text, "?");
    EXPECT_EQ(vt.cell(0, 7).text, "?");
    EXPECT_EQ(vt.cell(1, 7).text, "b");
    EXPECT_EQ(vt.cell(10, 7).text, std::string(charset::glyph(0xE0)));
    EXPECT_EQ(vt.cell(11, 7).text, "?");
}

TEST_F(RenderTest, ControlBytesInCellsShowAsGlyphsAndNeverReachTheTerminal) {
    for (int i = 0; i < TextScreen::COLS * TextScreen::ROWS; i++) put(i % 80, i / 80, std::uint8_t(i * 7));
    std::string bytes = draw();
    expectShowsText();
    EXPECT_EQ(vt.bells(), 0);
    EXPECT_FALSE(vt.cursorVisible());
    expectOnlyOwnControls(bytes);
    // Every pair of code-plane bytes that stands for a double-byte character,
    // 40 to a row, a screen at a time.
    for (int n = 0; n < 256 * 127; n++) {
        int off = TextScreen::offset(n % 40 * 2, n / 40 % 25);
        text.codes[off] = text.codes[off + 2] = std::uint8_t(n / 127);
        text.codes[off + 1] = std::uint8_t(n % 127 + 1);
        text.codes[off + 3] = std::uint8_t(text.codes[off + 1] | 0x80);
        if (n % 1000 == 999 || n == 256 * 127 - 1) {
            expectOnlyOwnControls(draw());
            expectShowsText();
        }
    }
    EXPECT_EQ(vt.bells(), 0);
}

// The editor's own drawing on a machine, rendered into a terminal.
class RenderSheet : public ::testing::Test {
protected:
    RenderSheet() {
        initstate();
        setsheetsizes();
    }
    // Renders what the machine shows now and plays it into the terminal.
    std::string draw() {
        std::string bytes = renderer.frame(composer.compose(viewof(machine)), {});
        vt.feed(bytes);
        return bytes;
    }

    QuietHost host;
    Machine machine{host};
    MachineBinding binding{machine};
    Composer composer;
    Renderer renderer;
    termtest::VtermScreen vt;
};

// A file's bytes as loading leaves them in the Sheet (escape sequences, BEL,
// NUL, C1 codes, pairs that are no Shift-JIS), drawn by the editor's own
// redraw: the terminal shows their glyphs and is driven by none of them.
TEST_F(RenderSheet, HostileFileBytesShowAsGlyphs) {
    std::string line = "a\x1b[2J\x07";
    line += '\0';
    line += "b\x9b\x1b[?1049l\x85\x07"
            "c\xe0";
    line += '\0';
    line += "\x82\xa0\x81 \x1b]0;owned\x07\x1b[6n\x1b[?1000h";
    std::memcpy(ed.sheet, line.data(), line.size());
    for (int i = 0; i < 256; i++) ed.sheet[ed.sheetWidth + i] = std::uint8_t(i);  // lines 1 to 4: every byte
    redrawrows(1, 5);
    expectOnlyOwnControls(draw());
    EXPECT_EQ(vt.row(1, 0, 48), "a␛[2J␇ b═?[?1049l═?c═?あ═?␛]0;owned␇␛[6n␛[?1000h");
    EXPECT_EQ(vt.bells(), 0);
    EXPECT_FALSE(vt.altScreen());
    EXPECT_EQ(vt.mouseMode(), 0);
}

// The same bytes filling the Sheet, scrolled forward and back one line at a
// time: every step's frame (the moved rows sent through the scroll region)
// drives the terminal in no other way and leaves it showing what a full
// repaint of the same screen shows.
TEST_F(RenderSheet, HostileFileBytesScrolledShowAsGlyphs) {
    std::string hostile = "\x1b[2J\x07\x9b\x1b[?1049l\x85\x1b]0;owned\x07\x1b[6n\x1b[?1000h\x1b[1;1H\x82\xa0\x81 \xe0";
    hostile += '\0';
    for (int o = 0; o < SHEET_BYTES; o++)
        ed.sheet[o] = std::uint8_t(hostile[std::size_t(o * 7 % 79) % hostile.size()] + o / 256);
    redrawrows(1, 22);
    draw();
    auto step = [&](std::uint8_t key) {
        scrollstep(key);
        expectOnlyOwnControls(draw());
        Renderer fresh;
        termtest::VtermScreen repainted;
        repainted.feed(fresh.frame(Composer().compose(viewof(machine)), {}));
        for (int row = 0; row < TextScreen::ROWS; row++)
            ASSERT_EQ(vt.row(row), repainted.row(row)) << "row " << row << " at line " << ed.topLineOffset;
        EXPECT_EQ(vt.cursorCol(), repainted.cursorCol());
        EXPECT_EQ(vt.cursorRow(), repainted.cursorRow());
    };
    for (int i = 0; i < 8; i++) step(KEY_SCROLL_DOWN);
    for (int i = 0; i < 8; i++) step(KEY_SCROLL_UP);
    EXPECT_EQ(vt.bells(), 0);
    EXPECT_FALSE(vt.altScreen());
    EXPECT_EQ(vt.mouseMode(), 0);
}

TEST_F(RenderTest, ButtonFramesShowThroughBlankCellsAsLines) {
    gfx.setColour(2);
    gfx.rectangle(GFX_OUTLINE, 12, 367, 68, 384);
    gfx.rectangle(GFX_OUTLINE, 591, 0, 639, 15);
    putString(3, 23, "AB");
    draw();
    EXPECT_EQ(vt.row(22, 0, 10), " ▁▁▁▁▁▁▁▁ ");
    EXPECT_EQ(vt.row(23, 0, 10), " │ AB   │ ");
    EXPECT_EQ(vt.row(24, 0, 10), " ▔▔▔▔▔▔▔▔ ");
    EXPECT_EQ(vt.row(0, 72), " ▕══════");
    EXPECT_EQ(vt.cell(1, 23).fg, 2);
    EXPECT_EQ(vt.cell(3, 23).fg, 7) << "text covers the graphics";
    gfx.setColour(0);
    gfx.rectangle(GFX_FILLED, 4, 367, 640, 384);  // the menu's black band
    draw();
    EXPECT_EQ(vt.row(22), std::string(80, ' '));
    EXPECT_EQ(vt.row(23, 0, 10), "   AB     ");
    EXPECT_EQ(vt.row(24), std::string(80, ' '));
}

TEST_F(RenderTest, SmallChangesSendFewBytes) {
    putString(0, 10, "some text on a row");
    draw();
    EXPECT_EQ(draw(), "") << "nothing changed, nothing sent";
    put(40, 12, 'Q');
    EXPECT_LE(draw().size(), 20u);
    EXPECT_EQ(vt.cell(40, 12).text, "Q");
    putPair(40, 12, 0x82, 0xA0);
    EXPECT_LE(draw().size(), 30u);
    put(41, 12, 'r', RED);  // cuts the pair: the left half is shown as "?"
    EXPECT_LE(draw().size(), 30u);
    expectShowsText();
    EXPECT_EQ(vt.cell(41, 12).fg, 1);
}

// A drawing beside a ruler of another colour: sent row by row, every row
// would change the pen twice; sent one pen at a time, the frame changes it
// once per colour, and the screen is the same.
TEST_F(RenderTest, RowsOfTwoColoursAreSentOnePenAtATime) {
    draw();
    const std::regex sgr("\x1b\\[[0-9;]*m");
    auto pens = [&sgr](const std::string &bytes) {
        return std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), sgr), std::sregex_iterator());
    };
    for (int row = 1; row < 22; row++) {
        put(row * 3, row, '*');
        put(78, row, row % 5 == 0 ? '5' : ':', RED);
    }
    std::string bytes = draw();
    expectShowsText();
    EXPECT_EQ(vt.cell(78, 5).fg, 1);
    EXPECT_EQ(vt.cell(15, 5).fg, 7);
    EXPECT_LE(pens(bytes), 2) << "one change of pen per colour";
    // The same cells changed one row at a time keep the row order: one pen.
    put(3, 1, '#');
    bytes = draw();
    EXPECT_LE(pens(bytes), 1);
    EXPECT_EQ(vt.cell(3, 1).text, "#");
}

// Painting one pen at a time, the cells of a pen go out nearest first: from
// the cell just painted, the one beside it before the one a row up, so the
// cursor goes up once and not up and back down.
TEST_F(RenderTest, EachPensCellsAreReachedNearestFirst) {
    constexpr std::uint8_t GREEN = 0x81;
    const std::regex vertical("\n|\x1b\\[[0-9;]*[ABdH]");
    draw();
    put(10, 5, 'g', GREEN);
    draw();
    put(10, 5, 'h', GREEN);
    put(5, 4, 'w');
    put(12, 5, 'v');
    const std::string bytes = draw();
    expectShowsText();
    EXPECT_EQ(vt.cell(10, 5).fg, 2);
    EXPECT_EQ(vt.cell(5, 4).fg, 7);
    EXPECT_EQ(vt.cell(12, 5).fg, 7);
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), vertical), std::sregex_iterator()), 1)
        << ::testing::PrintToString(bytes);
}

// The nearest cell next, whatever its pen, where a pass of one pen would
// leave the cell beside the cursor for later: from the white cell at the
// cursor to the red one beside it (a change of pen, no move), then to the
// white one far up (a move, a change of pen) takes one long move; by pen or
// in reading order the cursor would go there and come back.
TEST_F(RenderTest, TheNearestCellIsPaintedNextWhateverItsPen) {
    const std::regex vertical("\n|\x1b\\[[0-9;]*[ABdH]");
    put(40, 10, 'a');
    draw();
    put(41, 10, 'w');
    put(42, 10, 'r', RED);
    put(10, 3, 'u');
    const std::string bytes = draw();
    expectShowsText();
    EXPECT_EQ(vt.cell(42, 10).fg, 1);
    EXPECT_EQ(vt.cell(10, 3).fg, 7);
    EXPECT_EQ(bytes.substr(0, 2), "w\x1b") << ::testing::PrintToString(bytes);
    EXPECT_LT(bytes.find('r'), bytes.find('u')) << ::testing::PrintToString(bytes);
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), vertical), std::sregex_iterator()), 1)
        << ::testing::PrintToString(bytes);
}

// The cursor reaches the next cell to paint by the shortest way from where
// the last one left it: nothing when it is there, the cells in between sent
// again, backspaces, line feeds, a carriage return, a relative move or
// column, and an absolute one only when nothing is shorter.
TEST_F(RenderTest, TheCursorTakesTheShortestWayToTheNextCell) {
    const struct {
        int col, row;
        const char *bytes;
    } cases[] = {
        {41, 5, "b"},              // just right of the 'a': already there
        {43, 5, "  b"},            // two blanks in the same pen sent again
        {50, 5, "\x1b[9Cb"},       // further right
        {39, 5, "\b\bb"},          // a little left
        {35, 5, "\x1b[6Db"},       // further left
        {2, 5, "\r  b"},           // near the row's start: back to it, blanks again
        {43, 6, "\n  b"},          // blanks on the next row sent again
        {1, 6, "\n\r b"},          // from the start of the next row
        {0, 6, "\n\rb"},           // the start of the next row
        {41, 7, "\n\nb"},          // the same column two rows down
        {41, 2, "\x1b[3Ab"},       // three rows up
        {60, 20, "\x1b[21;61Hb"},  // far away
        {0, 0, "\x1b[Hb"},         // home
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.col << ", " << c.row);
        text.powerOn();
        renderer.invalidate();
        draw();
        put(40, 5, 'a');
        draw();
        put(c.col, c.row, 'b');
        EXPECT_EQ(draw(), c.bytes);
        EXPECT_EQ(vt.cell(c.col, c.row).text, "b");
        expectShowsText();
    }
}

// Autowrap is off, so a glyph sent to the last column leaves the cursor there
// in a window as wide as the screen, and one column further in a wider one:
// the next row's ruler cells are then a line feed and backspaces away.
TEST_F(RenderTest, TheCursorIsKnownAfterTheLastColumn) {
    const struct {
        int cols;
        const char *bytes;
    } cases[] = {{80, "\n\bb"}, {100, "\n\b\bb"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cols);
        text.powerOn();
        renderer.invalidate();
        VtermScreen screen(c.cols, 25);
        drawOn(screen, {c.cols, 25});
        put(79, 5, 'a');
        drawOn(screen, {c.cols, 25});
        put(78, 6, 'b');
        EXPECT_EQ(drawOn(screen, {c.cols, 25}), c.bytes);
        EXPECT_EQ(screen.cell(78, 6).text, "b");
        EXPECT_EQ(screen.cell(79, 5).text, "a");
    }
}

// A blank's foreground shows only as the colour of a cursor over it, so a
// blank is sent again to move right, or painted, in whatever foreground the
// pen holds, unless that is the blank's background, which would hide the
// cursor there.
TEST_F(RenderTest, BlanksTakeAnyForegroundButTheirBackground) {
    const std::uint8_t BLACK = ATTR_VISIBLE;  // black on black
    const struct {
        std::uint8_t attr;  // of the cell drawn before the move
        const char *bytes;
    } cases[] = {
        {RED, " "},         // a red pen sends the white-on-black blank again
        {BLACK, "\x1b[C"},  // a black one would hide the cursor there: a move
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.attr));
        text.powerOn();
        renderer.invalidate();
        draw();
        put(20, 5, '*', c.attr);
        cursorShown = true;
        cursorCol = 21;
        cursorRow = 5;
        draw();
        cursorCol = 22;
        std::string bytes = draw();
        EXPECT_EQ(bytes.substr(0, std::string(c.bytes).size()), c.bytes) << ::testing::PrintToString(bytes);
        EXPECT_EQ(vt.cursorCol(), 22);
        EXPECT_NE(vt.cell(21, 5).fg, vt.cell(21, 5).bg) << "a cursor there stays visible";
        EXPECT_EQ(vt.cell(21, 5).bg, 0);
        cursorShown = false;
    }
}

// A first frame clears in the colours most of its blank cells have and
// sends only the rest: a blank screen costs a clear, not 2000 spaces.
TEST_F(RenderTest, AClearedScreenLeavesItsBlankCellsUnsent) {
    for (int row = 0; row < TextScreen::ROWS; row++)
        for (int col = 0; col < TextScreen::COLS; col++) put(col, row, ' ', row < 3 ? BLUE_REVERSE : WHITE);
    putString(10, 12, "middle");
    std::string bytes = draw();
    EXPECT_LT(bytes.size(), 3u * 80u + 100u) << "only the blue rows and the text are painted";
    expectShowsText();
    for (auto [col, row] : {std::pair{0, 5}, {79, 24}, {9, 12}}) {
        EXPECT_EQ(vt.cell(col, row).fg, 7) << col << ", " << row;
        EXPECT_EQ(vt.cell(col, row).bg, 0) << "an explicit black, as the cells want";
    }
    EXPECT_EQ(vt.cell(40, 1).bg, 4);
}

TEST_F(RenderTest, SheetRowsMovedByOneLineUseTheScrollRegion) {
    auto line = [](int n) { return "line " + std::to_string(n) + std::string(std::size_t(n), '*'); };
    for (int row = 1; row <= 22; row++) putString(0, row, line(row));
    putString(0, 23, "status row stays");
    draw();
    for (int row = 1; row <= 22; row++) {
        for (int col = 0; col < 80; col++) put(col, row, ' ');
        putString(0, row, line(row + 1));
    }
    std::string up = draw();
    EXPECT_NE(up.find("\x1b[2;23r"), std::string::npos);
    EXPECT_LT(up.size(), 160u);
    expectShowsText();
    for (int row = 1; row <= 22; row++) {
        for (int col = 0; col < 80; col++) put(col, row, ' ');
        putString(0, row, line(row));
    }
    std::string down = draw();
    EXPECT_NE(down.find("\x1bM"), std::string::npos);
    EXPECT_LT(down.size(), 160u);
    expectShowsText();
}

// Any band of rows moved any distance either way, with the rows around it
// kept: one scroll region over the band, and far fewer bytes than painting
// the band again.
TEST_F(RenderTest, ABandOfRowsMovedAnyWayUsesTheScrollRegion) {
    const struct {
        int top, bottom, lines;  // the band, and how far its contents move up (negative: down)
        const char *region;
    } cases[] = {
        {1, 22, 1, "\x1b[2;23r"},    // the Sheet view, one line forward
        {1, 22, -1, "\x1b[2;23r"},   // and back
        {0, 24, 3, "\x1b[1;25r"},    // the whole screen, three lines
        {5, 14, -2, "\x1b[6;15r"},   // a region of the screen, two lines down
        {18, 23, 2, "\x1b[19;24r"},  // rows near the bottom
    };
    auto line = [](int n) {
        return "text of line " + std::to_string(n) + std::string(std::size_t(20 + n % 40), char('a' + n % 26));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.region);
        text.powerOn();
        renderer.invalidate();  // each case from a new screen, with no region left from the one before
        for (int row = 0; row < TextScreen::ROWS; row++) putString(0, row, line(row));
        draw();
        for (int row = c.top; row <= c.bottom; row++) {
            for (int col = 0; col < 80; col++) put(col, row, ' ');
            int from = row + c.lines;
            putString(0, row, line(from >= c.top && from <= c.bottom ? from : 100 + row));
        }
        std::string bytes = draw();
        EXPECT_NE(bytes.find(c.region), std::string::npos);
        int cameIn = c.lines > 0 ? c.lines : -c.lines;
        EXPECT_LT(bytes.size(), std::size_t(60 + 90 * cameIn));
        expectShowsText();
    }
}

// The scroll region stays set after a scroll, where a line feed at its
// bottom would scroll it again and a move up or down stops at its margins:
// cells above and below it are still reached, in the frame of the scroll and
// in later ones, and the band moves again without a new region.
TEST_F(RenderTest, AKeptScrollRegionIsNeverCrossedByARelativeMove) {
    // A drawing on rows 1..21 between a title and three rows of frame.
    auto line = [](int n) { return std::string(std::size_t(30 + n % 30), char('a' + n % 26)); };
    for (int row = 1; row <= 21; row++) putString(0, row, line(row));
    for (int row : {0, 22, 23, 24}) putString(0, row, "frame row " + std::to_string(row), RED);
    draw();
    int top = 1;
    auto scrolled = [&] {
        top++;
        for (int row = 1; row <= 21; row++) {
            for (int col = 0; col < 80; col++) put(col, row, ' ');
            putString(0, row, line(top + row));
        }
    };
    scrolled();
    put(3, 22, '#');
    put(3, 0, '#');
    std::string firstScroll = draw();
    EXPECT_TRUE(setsScrollRegion(firstScroll)) << ::testing::PrintToString(firstScroll);
    expectShowsText();
    scrolled();
    put(5, 23, '@');
    std::string bytes = draw();
    EXPECT_FALSE(setsScrollRegion(bytes)) << "the band moves within the region kept" << ::testing::PrintToString(bytes);
    expectShowsText();
    const struct { int col, row; } cells[] = {{2, 22}, {2, 0}, {60, 23}, {79, 24}, {10, 21}, {10, 1}, {2, 23}};
    for (const auto &c : cells) {
        SCOPED_TRACE(::testing::Message() << c.col << ", " << c.row);
        put(c.col, c.row, '%');
        draw();
        expectShowsText();
    }
}

// A change just below a moved band's foot goes out before the band moves:
// from it the cursor goes one row up to the foot, where the scroll is made
// in the column it keeps, and the new line is painted from there; after the
// move it would cross the margin down to the change and back. In a window
// wider than the screen the band moves first (its scroll takes the
// terminal's own background, which the pen the frame starts with keeps).
TEST_F(RenderTest, AChangeBelowAMovedBandGoesOutBeforeTheMove) {
    auto line = [](int n) { return "line " + std::to_string(n); };
    for (TerminalSize size : {TerminalSize{80, 25}, TerminalSize{100, 30}}) {
        SCOPED_TRACE(size.cols);
        VtermScreen screen(size.cols, size.rows);
        renderer.invalidate();
        text.powerOn();
        for (int row = 1; row <= 21; row++) putString(0, row, line(row));
        putString(0, 22, "frame row", RED);
        cursorShown = true;  // where every frame leaves the cursor
        cursorCol = 39;
        cursorRow = 11;
        drawOn(screen, size);
        for (int step = 1; step <= 3; step++) {
            SCOPED_TRACE(step);
            moveRows(1, 21, 1);
            put(22 + step, 22, '#', RED);
            const std::string bytes = drawOn(screen, size);
            expectShowsTextOn(screen);
            EXPECT_EQ(screen.cell(22 + step, 22).fg, 1);
            for (int row = 0; row < size.rows; row++)
                for (int col = row < TextScreen::ROWS ? 80 : 0; col < size.cols; col++)
                    ASSERT_EQ(screen.cell(col, row).bg, -1) << col << ", " << row;
            if (step == 1) continue;  // the first sets the scroll region, which homes the cursor
            const std::size_t feed = bytes.find('\n');
            ASSERT_NE(feed, std::string::npos) << ::testing::PrintToString(bytes);
            EXPECT_EQ(bytes.find('#') < feed, size.cols == 80) << ::testing::PrintToString(bytes);
            if (size.cols == 80) {
                EXPECT_EQ(bytes.find("\x1b[A\n"), bytes.find('#') + 1) << ::testing::PrintToString(bytes);
            }
        }
    }
}

// Changes in two pens on the row below a moved band go out in the order that
// changes the pen least (the pen in hand first), though they lie in one row:
// where they end decides the way up to the band's foot.
TEST_F(RenderTest, ChangesBelowAMovedBandGoOutThePenInHandFirst) {
    const std::regex sgr("\x1b\\[[0-9;]*m");
    auto line = [](int n) { return "line " + std::to_string(n); };
    for (int row = 1; row <= 21; row++) putString(0, row, line(row));
    putString(0, 22, "frame row", RED);
    draw();
    put(28, 22, '#', RED);  // the cursor and the red pen are left beside the changes to come
    draw();
    moveRows(1, 21, 1);
    put(24, 22, 'w');
    put(27, 22, 'r', RED);
    const std::string bytes = draw();
    expectShowsText();
    EXPECT_EQ(vt.cell(24, 22).fg, 7);
    EXPECT_EQ(vt.cell(27, 22).fg, 1);
    const std::string beforeMove = bytes.substr(0, bytes.find('\n'));
    EXPECT_EQ(beforeMove.substr(0, 3), "\b\br") << ::testing::PrintToString(bytes);
    EXPECT_EQ(std::distance(std::sregex_iterator(beforeMove.begin(), beforeMove.end(), sgr), std::sregex_iterator()), 1)
        << ::testing::PrintToString(bytes);
}

// A line that comes in ending in a pen of its own (the ruler's) is scrolled
// in from where that pen starts: those cells go first, and the rest of the
// line and a change below the band in the line's pen follow in one pen, two
// changes of pen in all where painting the line from its start would take
// three (its blanks go as one and a repeat count, shorter than an erase).
TEST_F(RenderTest, ALineEndingInAPenOfItsOwnComesInFromThere) {
    const std::regex sgr("\x1b\\[[0-9;]*m");
    const TerminalSize size{100, 30};
    auto line = [](int n) { return "line " + std::to_string(n); };
    auto sheetRow = [&](int row, int n) {
        for (int col = 0; col < 78; col++) put(col, row, ' ');
        putString(0, row, line(n));
        put(78, row, ' ', BLUE_REVERSE);
        put(79, row, ' ', BLUE_REVERSE);
    };
    VtermScreen screen(size.cols, size.rows);
    renderer.setRep(true, false);  // the blanks painted cost less than erased
    cursorShown = true;
    cursorCol = 39;
    cursorRow = 11;
    for (int row = 1; row <= 21; row++) sheetRow(row, row);
    for (int col = 0; col < 80; col++) put(col, 22, '_');
    drawOn(screen, size);
    for (int step = 1; step <= 3; step++) {
        SCOPED_TRACE(step);
        for (int row = 1; row <= 21; row++) sheetRow(row, row + step);
        put(30 + step, 22, '#');
        const std::string bytes = drawOn(screen, size);
        expectShowsTextOn(screen);
        for (int row = 0; row < size.rows; row++)
            for (int col = row < TextScreen::ROWS ? 80 : 0; col < size.cols; col++)
                ASSERT_EQ(screen.cell(col, row).bg, -1) << col << ", " << row;
        if (step == 1) continue;  // the first sets the scroll region, which homes the cursor
        EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), sgr), std::sregex_iterator()), 2)
            << ::testing::PrintToString(bytes);
        EXPECT_NE(bytes.find("\x1b[22;79H\n"), std::string::npos) << ::testing::PrintToString(bytes);
    }
}

// An erased line that comes in is scrolled in from its first cell that the
// erase does not give: the erase is then made from there (CSI 2 K) and that
// cell goes out at once, where erasing from the line's start would leave the
// way back to it.
TEST_F(RenderTest, AnErasedLineComesInFromItsFirstCellToPaint) {
    auto line = [](int n) { return std::string(std::size_t(20 + n % 50), ' ') + "*"; };
    cursorShown = true;
    cursorCol = 39;
    cursorRow = 11;
    for (int row = 1; row <= 21; row++) putString(0, row, line(row));
    putString(0, 22, "frame row", RED);
    draw();
    for (int step = 1; step <= 3; step++) {
        SCOPED_TRACE(step);
        for (int row = 1; row <= 21; row++) {
            for (int col = 0; col < 80; col++) put(col, row, ' ');
            putString(0, row, line(row + step));
        }
        const std::string bytes = draw();
        expectShowsText();
        if (step == 1) continue;  // the first sets the scroll region, which homes the cursor
        const std::regex star("\x1b\\[22;" + std::to_string(20 + (21 + step) % 50 + 1) +
                              "H\n\x1b\\[2K(\x1b\\[[0-9;]*m)?\\*");
        EXPECT_TRUE(std::regex_search(bytes, star)) << ::testing::PrintToString(bytes);
    }
}

// In a window larger than the screen, rows moved by the scroll region leave
// everything right of and below the screen in the terminal's own colours,
// whatever colours the moved rows and the last cells drawn have.
TEST_F(RenderTest, AWiderWindowKeepsItsOwnColoursBesideTheScreenWhenRowsMove) {
    const TerminalSize size{100, 30};
    const struct {
        int lines;  // how far the Sheet rows move up (negative: down)
        std::uint8_t attr;
    } cases[] = {{1, BLUE_REVERSE}, {-1, BLUE_REVERSE}, {3, RED}, {-2, WHITE}};
    auto line = [](int n) { return "sheet line " + std::to_string(n) + std::string(std::size_t(10 + n % 50), '='); };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "lines " << c.lines << " attr " << int(c.attr));
        VtermScreen wide(size.cols, size.rows);
        renderer.invalidate();
        text.powerOn();
        for (int row = 0; row < TextScreen::ROWS; row++) {
            for (int col = 0; col < 80; col++) put(col, row, ' ', c.attr);
            putString(0, row, line(row), c.attr);
        }
        drawOn(wide, size);
        for (int row = 1; row <= 22; row++) {
            for (int col = 0; col < 80; col++) put(col, row, ' ', c.attr);
            putString(0, row, line(row + c.lines), c.attr);
        }
        ASSERT_TRUE(setsScrollRegion(drawOn(wide, size)));
        for (int row = 1; row <= 22; row++) EXPECT_EQ(wide.row(row, 0, 20), line(row + c.lines).substr(0, 20));
        for (int row = 0; row < size.rows; row++)
            for (int col = row < TextScreen::ROWS ? 80 : 0; col < size.cols; col++) {
                VtermScreen::Cell cell = wide.cell(col, row);
                EXPECT_TRUE(cell.bg == -1 && cell.text.empty()) << "cell " << col << "," << row << " bg " << cell.bg;
            }
    }
}

// A scroll's new lines are erased over the screen's columns in the Sheet's
// colours, not painted: with an erase of the line in a window as wide as the
// screen, with an erase of 80 characters in a wider one (the scroll itself
// made with the pen reset, so that right of the screen stays the terminal's).
TEST_F(RenderTest, TheLinesAScrollBringsInAreErasedOverTheScreenOnly) {
    auto line = [](int n) { return "line " + std::to_string(n) + std::string(std::size_t(n % 4), '='); };
    for (TerminalSize size : {TerminalSize{100, 30}, TerminalSize{80, 25}}) {
        SCOPED_TRACE(size.cols);
        VtermScreen screen(size.cols, size.rows);
        renderer.invalidate();
        text.powerOn();
        for (int row = 0; row < TextScreen::ROWS; row++) {
            for (int col = 0; col < 80; col++) put(col, row, ' ', BLUE_REVERSE);
            putString(0, row, line(row), BLUE_REVERSE);
        }
        drawOn(screen, size);
        for (int row = 1; row <= 22; row++) {
            for (int col = 0; col < 80; col++) put(col, row, ' ', BLUE_REVERSE);
            putString(0, row, line(row + 1), BLUE_REVERSE);
        }
        std::string bytes = drawOn(screen, size);
        EXPECT_NE(bytes.find(size.cols > 80 ? "\x1b[80X" : "\x1b[K"), std::string::npos)
            << ::testing::PrintToString(bytes);
        EXPECT_LT(bytes.size(), 50u) << "painted whole the line would take 90 bytes "
                                     << ::testing::PrintToString(bytes);
        for (int row = 1; row <= 22; row++)
            EXPECT_EQ(screen.row(row, 0, 20), (line(row + 1) + std::string(20, ' ')).substr(0, 20));
        for (int row = 0; row < size.rows; row++)
            for (int col = 0; col < size.cols; col++) {
                VtermScreen::Cell cell = screen.cell(col, row);
                bool screenCell = col < 80 && row < TextScreen::ROWS;
                EXPECT_EQ(cell.bg, screenCell ? 4 : -1) << "cell " << col << "," << row;
            }
    }
}

// Bands of rows moved any way, in colours that make each way of moving them
// (in place, the new lines erased in the pen or in the commonest blank, or
// painted) the shortest now and then: whichever goes out, the terminal shows
// the picture, and beside the screen its own colours. So on libvterm, which
// erases and fills new lines in the pen's background as xterm does; on a
// terminal that erases so but fills a scroll's new line in its own colours
// (kitty); and on one that does neither, told so (GNU screen without bce).
TEST_F(RenderTest, MovedBandsShowThePictureWhicheverWayTheyGo) {
    using termtest::ErasingTerminal;
    const struct {
        const char *name;
        std::optional<ErasingTerminal::Fills> fills;  // none: libvterm's own screen
        bool erasesInColour;
    } terminals[] = {{"xterm-like", std::nullopt, true},
                     {"kitty-like", ErasingTerminal::Fills{true, false}, true},
                     {"screen-like", ErasingTerminal::Fills{false, false}, false}};
    const std::uint8_t attrs[] = {WHITE, RED, BLUE_REVERSE};
    for (const auto &terminal : terminals) {
        for (TerminalSize size : {TerminalSize{80, 25}, TerminalSize{100, 30}}) {
            SCOPED_TRACE(::testing::Message() << terminal.name << " " << size.cols);
            Numbers next(99);
            auto randomRow = [&](int row) {
                std::uint8_t base = attrs[next(3)];
                for (int col = 0; col < TextScreen::COLS; col++) put(col, row, ' ', base);
                for (int n = int(next(12)); n > 0; n--)
                    put(int(next(TextScreen::COLS)), row, "x=*"[next(3)], attrs[next(3)]);
                put(78, row, ' ', RED);
                put(79, row, row % 5 ? ' ' : '5', RED);
            };
            VtermScreen screen(size.cols, size.rows);
            std::optional<ErasingTerminal> erasing;
            if (terminal.fills) erasing.emplace(*terminal.fills, size.cols, size.rows);
            auto show = [&] {
                std::string bytes = drawOn(screen, size);
                if (erasing) erasing->feed(bytes);
            };
            // The text and background the terminal shows at a cell.
            auto shown = [&](int col, int row) -> std::pair<std::string, int> {
                if (erasing) {
                    const ErasingTerminal::Cell &cell = erasing->cell(col, row);
                    return {cell.text.empty() ? " " : cell.text, cell.bg};
                }
                VtermScreen::Cell cell = screen.cell(col, row);
                return {cell.text.empty() ? " " : cell.text, cell.bg};
            };
            renderer = Renderer();
            renderer.setErasesInColour(terminal.erasesInColour);
            renderer.setRep(true, false);
            renderer.setAmbiguousKnown(true);
            text.powerOn();
            for (int row = 0; row < TextScreen::ROWS; row++) randomRow(row);
            show();
            for (int frame = 0; frame < 60; frame++) {
                SCOPED_TRACE(frame);
                int top = int(next(20)), bottom = std::min(top + 1 + int(next(20)), TextScreen::ROWS - 1);
                int lines = int(next(3)) + 1;
                if (next(2)) lines = -lines;
                std::array<std::uint8_t, TextScreen::PLANE_BYTES> codes, attrsPlane;
                std::copy(std::begin(text.codes), std::end(text.codes), codes.begin());
                std::copy(std::begin(text.attrs), std::end(text.attrs), attrsPlane.begin());
                for (int row = top; row <= bottom; row++) {
                    int from = row + lines;
                    if (from < top || from > bottom) {
                        randomRow(row);
                        continue;
                    }
                    for (int col = 0; col < TextScreen::COLS; col++) {
                        int to = TextScreen::offset(col, row), at = TextScreen::offset(col, from);
                        for (int i = 0; i < 2; i++) {
                            text.codes[std::size_t(to + i)] = codes[std::size_t(at + i)];
                            text.attrs[std::size_t(to + i)] = attrsPlane[std::size_t(at + i)];
                        }
                    }
                }
                if (next(2)) put(int(next(TextScreen::COLS)), int(next(TextScreen::ROWS)), '#', attrs[next(3)]);
                show();
                ScreenView view{text, gfx, false, 0, 0, false, 0, 0};
                Composer fresh;
                const TermPicture &picture = fresh.compose(view);
                for (int row = 0; row < size.rows; row++)
                    for (int col = 0; col < size.cols; col++) {
                        auto [glyph, bg] = shown(col, row);
                        if (col >= TextScreen::COLS || row >= TextScreen::ROWS) {
                            ASSERT_EQ(bg, -1) << col << ", " << row;
                            continue;
                        }
                        const TermCell &want = picture.cells[std::size_t(row)][std::size_t(col)];
                        ASSERT_EQ(glyph, std::string(want.text())) << col << ", " << row;
                        ASSERT_EQ(bg, want.bg) << col << ", " << row;
                    }
            }
        }
    }
}

// Rows that changed without moving, and rows that moved but would cost more to
// scroll than to paint (a short band whose new line is long), are painted.
TEST_F(RenderTest, ChangedRowsThatDidNotMoveArePaintedInPlace) {
    for (int row = 0; row < TextScreen::ROWS; row++) putString(0, row, "row " + std::to_string(row));
    draw();
    for (int row = 3; row <= 12; row++) putString(4, row, std::to_string(row + 50));
    std::string changed = draw();
    EXPECT_FALSE(setsScrollRegion(changed));
    expectShowsText();
    putString(0, 7, "row 13");
    putString(0, 8, std::string(80, '#'));
    std::string moved = draw();
    EXPECT_FALSE(setsScrollRegion(moved));
    expectShowsText();
}

// On a terminal seen to draw full-width glyphs wide, a kanji or a
// full-width form costs its own bytes and no more; a glyph whose width
// terminals disagree on (Greek here), or any glyph where the width is not
// known, has its two cells blanked and the next cell placed by column.
TEST_F(RenderTest, DoubleByteGlyphsOfKnownWidthAreSentAlone) {
    const struct {
        bool known;
        std::uint8_t lead, trail;
        const char *bytes;  // of the glyph put right of one just drawn
    } cases[] = {
        {true, 0x88, 0x9F, "\xe4\xba\x9c"},            // 亜
        {true, 0x81, 0x81, "\xef\xbc\x9d"},            // ＝
        {true, 0x83, 0xBF, "\x1b[43G  \b\b\xce\xb1"},  // α
        {false, 0x88, 0x9F, "\x1b[43G  \b\b\xe4\xba\x9c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.known << " " << std::hex << int(c.lead) << int(c.trail));
        text.powerOn();
        renderer.invalidate();
        renderer.setWideKnown(c.known);
        draw();
        putPair(40, 12, c.lead, c.trail);
        draw();
        putPair(42, 12, c.lead, c.trail);
        EXPECT_EQ(draw(), c.bytes);
        put(44, 12, 'x');
        draw();
        expectShowsText();
    }
}

// Where the terminal repeats glyphs, a run of one glyph in one pen is the
// glyph and a count, when that is shorter: never across a change of colour,
// never for a glyph whose width the terminal may see otherwise (an ambiguous
// one before the terminal was seen to draw them narrow, a double-byte glyph
// whose width terminals disagree on or that was not seen to be wide), and
// never where the terminal does not repeat.
TEST_F(RenderTest, RunsOfOneGlyphAreSentAsTheGlyphAndACount) {
    const std::string rule = "\xe2\x96\x81";  // ▁, code 80h
    struct Terminal {
        bool repNarrow, repWide, ambiguousKnown, wideKnown;
    };
    const Terminal repeats{true, true, true, false}, repeatsWide{true, true, true, true};
    auto letters = [this] { putString(5, 3, std::string(30, 'x')); };
    auto rules = [this] {
        for (int col = 1; col < 76; col++) put(col, 22, 0x80);
    };
    auto pairs = [this](std::uint8_t lead, std::uint8_t trail) {
        return [this, lead, trail] {
            for (int col = 10; col < 30; col += 2) putPair(col, 5, lead, trail);
        };
    };
    const struct {
        const char *what;
        Terminal terminal;
        std::function<void()> paint;
        std::vector<std::string> sent, unsent;
        // libvterm repeats a wide glyph fewer times than asked (the start-up
        // probe keeps such terminals from being sent any count).
        bool libvtermShows = true;
    } cases[] = {
        {"letters", repeats, letters, {"x\x1b[29b"}, {}},
        {"letters, no repeating", {false, false, true, true}, letters, {std::string(30, 'x')}, {"b"}},
        {"too short to gain", repeats, [this] { putString(5, 3, "xxxx"); }, {"xxxx"}, {"b"}},
        {"a change of colour ends the run",
         repeats,
         [this] {
             putString(5, 3, std::string(10, 'x'), RED);
             putString(15, 3, std::string(12, 'x'));
         },
         {"x\x1b[9b", "x\x1b[11b"},
         {}},
        {"to the last column", repeats, [this] { putString(60, 3, std::string(20, '=')); }, {"=\x1b[19b"}, {}},
        {"an ambiguous glyph seen narrow", repeats, rules, {rule + "\x1b[74b"}, {}},
        {"an ambiguous glyph of unknown width", {true, true, false, true}, rules, {rule + rule + rule}, {"b"}},
        {"kanji seen wide", repeatsWide, pairs(0x88, 0x9F), {"\xe4\xba\x9c\x1b[9b"}, {}, false},
        {"kanji where only narrow glyphs repeat",
         {true, false, true, true},
         pairs(0x88, 0x9F),
         {"\xe4\xba\x9c\xe4\xba\x9c"},
         {"b"}},
        {"kanji of unknown width", repeats, pairs(0x88, 0x9F), {"\xe4\xba\x9c"}, {"b"}},
        {"Greek, of disputed width", repeatsWide, pairs(0x83, 0xBF), {"\xce\xb1"}, {"b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        text.powerOn();
        VtermScreen screen;
        renderer.invalidate();
        renderer.setRep(c.terminal.repNarrow, c.terminal.repWide);
        renderer.setAmbiguousKnown(c.terminal.ambiguousKnown);
        renderer.setWideKnown(c.terminal.wideKnown);
        drawOn(screen, {});
        c.paint();
        std::string bytes = drawOn(screen, {});
        for (const std::string &part : c.sent)
            EXPECT_NE(bytes.find(part), std::string::npos) << part << " in " << ::testing::PrintToString(bytes);
        for (const std::string &part : c.unsent)
            EXPECT_EQ(std::regex_search(bytes, std::regex("\x1b\\[[0-9]*" + part)), false)
                << part << " in " << ::testing::PrintToString(bytes);
        if (!c.libvtermShows) continue;
        ScreenView view{text, gfx, false, 0, 0, false, 0, 0};
        Composer fresh;
        const TermPicture &picture = fresh.compose(view);
        for (int row = 0; row < TextScreen::ROWS; row++) {
            for (int col = 0; col < TextScreen::COLS; col++) {
                const TermCell &want = picture.cells[std::size_t(row)][std::size_t(col)];
                if (want.kind == CellKind::WideRight) continue;
                VtermScreen::Cell got = screen.cell(col, row);
                ASSERT_EQ(got.text.empty() ? " " : got.text, std::string(want.text())) << col << ", " << row;
                ASSERT_EQ(got.fg, want.fg) << col << ", " << row;
            }
        }
    }
}

// A run that takes in cells already showing its glyph sends them again
// inside the count instead of stepping over them.
TEST_F(RenderTest, ARunOfOneGlyphTakesInTheUnchangedCellsBetween) {
    renderer.setRep(true, true);
    renderer.setAmbiguousKnown(true);
    for (int col = 0; col < 40; col += 4) put(col, 8, '#');
    draw();
    putString(0, 8, std::string(40, '#'));
    std::string bytes = draw();
    EXPECT_NE(bytes.find("#\x1b[38b"), std::string::npos) << ::testing::PrintToString(bytes);
    EXPECT_EQ(vt.row(8, 0, 41), std::string(40, '#') + " ");
}

// Frame after frame of random runs of a few glyphs and colours: what a
// terminal that repeats shows from the counts is what one that does not shows
// from the glyphs, cell by cell, and the counts cost fewer bytes in all.
TEST_F(RenderTest, RepeatCountsShowWhatTheGlyphsWouldShow) {
    renderer.setRep(true, true);
    renderer.setAmbiguousKnown(true);
    Renderer plain;
    VtermScreen plainScreen;
    Numbers next(12345);
    const std::uint8_t codes[] = {'x', ' ', '=', 0x80, 0x95};
    const std::uint8_t attrs[] = {WHITE, RED, BLUE_REVERSE};
    std::size_t repeated = 0, unrepeated = 0;
    for (int frame = 0; frame < 40; frame++) {
        SCOPED_TRACE(frame);
        for (int run = 0; run < 30; run++) {
            int row = int(next(TextScreen::ROWS)), col = int(next(TextScreen::COLS));
            int length = int(next(30)) + 1;
            std::uint8_t code = codes[next(std::size(codes))], attr = attrs[next(std::size(attrs))];
            for (int c = col; c < std::min(col + length, TextScreen::COLS); c++) put(c, row, code, attr);
        }
        repeated += draw().size();
        ScreenView view{text, gfx, false, 0, 0, false, 0, 0};
        std::string bytes = plain.frame(composer.compose(view), {});
        unrepeated += bytes.size();
        plainScreen.feed(bytes);
        for (int row = 0; row < TextScreen::ROWS; row++)
            for (int col = 0; col < TextScreen::COLS; col++) {
                VtermScreen::Cell a = vt.cell(col, row), b = plainScreen.cell(col, row);
                // A cell erased and a cell given a space look alike, in any
                // foreground.
                for (VtermScreen::Cell *cell : {&a, &b})
                    if (cell->text.empty() && cell->width == 1) cell->text.push_back(' ');
                ASSERT_TRUE(a.text == b.text && (a.fg == b.fg || a.text == " ") && a.bg == b.bg) << col << ", " << row;
            }
    }
    EXPECT_LT(repeated, unrepeated);
}

// The composer works out again only the rows whose inputs changed: after each
// change, one kept from frame to frame gives the picture a new one gives.
TEST_F(RenderTest, AKeptComposerFollowsEveryChangeAsANewOneDoes) {
    const struct {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"text", [this] { putString(5, 3, "abc"); }},
        {"a double-byte character", [this] { putPair(10, 4, 0x88, 0x9F); }},
        {"colour only", [this] { text.attrs[TextScreen::offset(5, 3)] = RED; }},
        {"graphics",
         [this] {
             gfx.setColour(2);
             gfx.rectangle(GFX_OUTLINE, 12, 367, 68, 384);
         }},
        {"pointer shown",
         [this] {
             pointerShown = true;
             pointerX = 5 * 8 + 4;
             pointerY = 3 * 16 + 8;
         }},
        {"pointer along its row", [this] { pointerX = 6 * 8 + 4; }},
        {"pointer to another row", [this] { pointerY = 4 * 16 + 8; }},
        {"pointer on a kanji", [this] { pointerX = 11 * 8 + 4; }},
        {"ambiguous glyphs wide",
         [this] {
             put(0, 0, 0x95);
             composer.setAmbiguous(AmbiguousWidth::Wide);
         }},
        {"pointer hidden", [this] { pointerShown = false; }},
        {"rows moved up a line", [this] { moveRows(1, 21, 1); }},
        {"rows moved down a line", [this] { moveRows(1, 21, -1); }},
        {"rows moved up two lines", [this] { moveRows(2, 12, 2); }},
        {"rows moved up onto other graphics",
         [this] {
             putString(30, 22, "over the frame");
             moveRows(17, 24, 1);
         }},
        {"rows moved down off the graphics", [this] { moveRows(17, 24, -1); }},
        {"two rows swapped",
         [this] {
             for (std::uint8_t *plane : {text.codes, text.attrs})
                 std::swap_ranges(plane + TextScreen::offset(0, 5), plane + TextScreen::offset(0, 6),
                                  plane + TextScreen::offset(0, 6));
         }},
        {"rows moved under a highlighted pointer",
         [this] {
             cursorShown = true;
             pointerAt(22, 10);
             moveRows(8, 12, 1);
         }},
        {"rows moved away from under it", [this] { moveRows(8, 12, -1); }},
    };
    for (int row = 1; row <= 21; row++) putString(20, row, "line " + std::to_string(row));
    draw();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ScreenView view{text, gfx, cursorShown, cursorCol, cursorRow, pointerShown, pointerX, pointerY};
        Composer fresh(composer.ambiguous());
        EXPECT_TRUE(composer.compose(view).cells == fresh.compose(view).cells);
    }
}

TEST_F(RenderTest, AmbiguousWideTerminalGetsNarrowStandIns) {
    composer.setAmbiguous(AmbiguousWidth::Wide);
    put(0, 0, 0x95);  // ─
    put(1, 0, 0x96);  // │
    put(2, 0, 0xED);  // ○
    putPair(3, 0, 0x81, 0x9B);
    draw();
    EXPECT_EQ(vt.row(0, 0, 6), "-|\uFFEE○  ");
}

TEST_F(RenderTest, TooSmallTerminalShowsAMessageThenRepaints) {
    putString(0, 0, "title");
    VtermScreen small(60, 20);
    ScreenView view{text, gfx, false, 0, 0, false, 0, 0};
    small.feed(renderer.frame(composer.compose(view), {60, 20}));
    std::string all;
    for (int r = 0; r < 20; r++) all += small.row(r);
    EXPECT_NE(all.find("80 x 25"), std::string::npos);
    EXPECT_NE(all.find("press q to leave"), std::string::npos) << "says how to leave";
    EXPECT_EQ(all.find("title"), std::string::npos);
    EXPECT_EQ(renderer.frame(composer.compose(view), {60, 20}), "") << "shown once per size";
    renderer.invalidate();  // the terminal was given up meanwhile (a suspend)
    EXPECT_NE(renderer.frame(composer.compose(view), {60, 20}).find("80 x 25"), std::string::npos)
        << "shown again when what the terminal shows is not known";
    std::string again = draw({100, 30});
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
    expectShowsText();
}

// After an invalidation the terminal's cursor is not known: the way out of
// full screen for a stop showed it, and it must not stay blinking over the
// picture after the continue.
// However small the window, the request and the way out fit in it, each on
// a row of its own.
TEST_F(RenderTest, TheTooSmallRequestFitsAnyWindow) {
    struct Case {
        TerminalSize size;
        std::vector<std::string> rows;  // the non-blank rows, trimmed
    };
    const Case cases[] = {
        {{79, 25},
         {"TEBRA needs 80 x 25: please enlarge the window (now 79 x 25)",
          "or press q to leave (changes go to an emergency file)"}},
        {{40, 10}, {"80 x 25 needed, now 40 x 10", "q: leave"}},
        {{10, 3}, {"80 x 25 ne", "q: leave"}},
        {{20, 1}, {"80 x 25 needed"}},
    };
    ScreenView view{text, gfx, false, 0, 0, false, 0, 0};
    for (const Case &c : cases) {
        Renderer fresh;
        VtermScreen small(c.size.cols, c.size.rows);
        small.feed(fresh.frame(composer.compose(view), c.size));
        std::vector<std::string> shown;
        for (int r = 0; r < c.size.rows; r++) {
            std::string row = small.row(r);
            row.erase(row.find_last_not_of(' ') + 1);
            row.erase(0, row.find_first_not_of(' '));
            if (!row.empty()) shown.push_back(row);
        }
        EXPECT_EQ(shown, c.rows) << c.size.cols << " x " << c.size.rows;
    }
}

// A window found too small is asked once to grow where it falls short of the
// screen (a wider or taller one keeps what it has over), not again while the
// user sizes it by hand, and again once it has been large enough.
TEST_F(RenderTest, ATooSmallWindowIsAskedOnceToGrowToTheScreensSize) {
    ScreenView view{text, gfx, false, 0, 0, false, 0, 0};
    const auto frameAt = [&](TerminalSize size) { return renderer.frame(composer.compose(view), size); };
    const std::string first = frameAt({60, 20});
    EXPECT_NE(first.find("\x1b[8;25;80t"), std::string::npos);
    EXPECT_LT(first.find("\x1b[8;25;80t"), first.find("80 x 25")) << "asked before the message";
    EXPECT_EQ(frameAt({70, 22}).find("\x1b[8;"), std::string::npos) << "not again while still too small";
    frameAt({80, 25});
    EXPECT_NE(frameAt({100, 20}).find("\x1b[8;25;100t"), std::string::npos) << "the width kept";
    frameAt({80, 25});
    EXPECT_NE(frameAt({79, 40}).find("\x1b[8;40;80t"), std::string::npos) << "the height kept";
}

TEST_F(RenderTest, AnInvalidatedFrameSetsTheCursorAgain) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        cursorShown = shown;
        draw();
        vt.feed(shown ? "\x1b[?25l" : "\x1b[?25h");  // changed behind the renderer's back
        renderer.invalidate();
        draw();
        EXPECT_EQ(vt.cursorVisible(), shown);
    }
}

// The mouse pointer is the terminal's own cursor, on the first cell of a
// double-byte character under it, and leaves every cell's colours as they
// are: a highlighted item under it still shows.
// Where the cursor goes back to where the frame found it (the pointer stays
// while cells change far from it), it is saved first and restored last,
// which brings back the pen as it was: the next frame's colours still come
// out right. A cursor that stays near, or moves on, is moved as usual.
TEST_F(RenderTest, ACursorThatGoesBackIsSavedAndRestoredWithThePen) {
    const struct {
        const char *name;
        int col, row;
        bool saved;
    } cases[] = {{"far below", 70, 22, true}, {"just right", 40, 11, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        text.powerOn();
        renderer.invalidate();
        pointerAt(39, 11);
        draw();
        put(c.col, c.row, 'x', RED);
        std::string bytes = draw();
        EXPECT_EQ(bytes.starts_with("\x1b"
                                    "7") &&
                      bytes.ends_with("\x1b"
                                      "8"),
                  c.saved)
            << ::testing::PrintToString(bytes);
        EXPECT_EQ(vt.cursorCol(), 39);
        EXPECT_EQ(vt.cursorRow(), 11);
        put(c.col - 1, c.row, 'y', RED);
        put(10, 3, 'z', BLUE_REVERSE);
        draw();
        expectShowsText();
        for (auto [col, row, fg, bg] : {std::tuple{c.col - 1, c.row, 1, 0}, std::tuple{10, 3, 0, 4}}) {
            EXPECT_EQ(vt.cell(col, row).fg, fg) << col << ", " << row;
            EXPECT_EQ(vt.cell(col, row).bg, bg) << col << ", " << row;
        }
    }
}

// In a wider window a scroll first gives the pen the terminal's own
// background; the cursor saved after that and restored brings that pen
// back, so the next scroll needs no such change, and everything still shows
// in its colours, beside the screen the terminal's own.
TEST_F(RenderTest, AWiderWindowsScrollsSaveThePenWithTheTerminalsOwnBackground) {
    const TerminalSize size{100, 30};
    VtermScreen wide(size.cols, size.rows);
    pointerAt(39, 11);
    for (int row = 0; row < TextScreen::ROWS; row++) putString(0, row, "row " + std::to_string(row), RED);
    drawOn(wide, size);
    for (int step = 0; step < 3; step++) {
        SCOPED_TRACE(step);
        moveRows(1, 21, 1);
        put(60, 22, '#', BLUE_REVERSE);
        std::string bytes = drawOn(wide, size);
        ASSERT_TRUE(setsScrollRegion(bytes) || step > 0) << ::testing::PrintToString(bytes);
        EXPECT_EQ(bytes.find("\x1b[49m") != std::string::npos, step == 0) << ::testing::PrintToString(bytes);
        expectShowsTextOn(wide);
        EXPECT_EQ(wide.cell(60, 22).bg, 4);
        EXPECT_EQ(wide.cell(20, 21).fg, 7) << "the line that came in";
        for (int row = 0; row < size.rows; row++)
            for (int col = row < TextScreen::ROWS ? 80 : 0; col < size.cols; col++)
                ASSERT_EQ(wide.cell(col, row).bg, -1) << col << ", " << row;
        EXPECT_EQ(wide.cursorCol(), 39);
        EXPECT_EQ(wide.cursorRow(), 11);
    }
}

TEST_F(RenderTest, ThePointerIsTheTerminalsCursor) {
    constexpr std::uint8_t WHITE_REVERSE = 0xE5;
    const struct {
        const char *name;
        int col, row;
        int cursorCol;  // where the terminal's cursor goes
    } cases[] = {
        {"a plain letter", 2, 6, 2},
        {"a blank", 40, 11, 40},
        {"a highlighted letter", 10, 6, 10},
        {"the left half of a double-byte character", 12, 6, 12},
        {"the right half of a double-byte character", 13, 6, 12},
        {"the top left corner", 0, 0, 0},
        {"the bottom right corner", 79, 24, 79},
    };
    put(2, 6, 'a');
    put(10, 6, 'S', WHITE_REVERSE);
    putPair(12, 6, 0x95, 0xDB, WHITE_REVERSE);  // 保
    draw();
    std::vector<std::pair<int, int>> colours;  // each cell's fg and bg without the pointer
    for (int row = 0; row < TextScreen::ROWS; row++)
        for (int col = 0; col < TextScreen::COLS; col++)
            colours.emplace_back(vt.cell(col, row).fg, vt.cell(col, row).bg);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pointerAt(c.col, c.row);
        draw();
        EXPECT_TRUE(vt.cursorVisible());
        EXPECT_EQ(vt.cursorCol(), c.cursorCol);
        EXPECT_EQ(vt.cursorRow(), c.row);
        for (int row = 0; row < TextScreen::ROWS; row++)
            for (int col = 0; col < TextScreen::COLS; col++) {
                ASSERT_FALSE(vt.cell(col, row).underline) << col << "," << row;
                ASSERT_EQ(std::make_pair(vt.cell(col, row).fg, vt.cell(col, row).bg),
                          colours[std::size_t(row * TextScreen::COLS + col)])
                    << col << "," << row;
            }
    }
    pointerShown = false;
    draw();
    EXPECT_FALSE(vt.cursorVisible());
}

// A pointer move sends the cursor's motion and nothing else: no colours, no
// cells, no change of the cursor's visibility.
TEST_F(RenderTest, APointerMoveSendsOnlyTheMotion) {
    putString(0, 5, "some text on the row");
    putPair(30, 5, 0x82, 0xA0);
    pointerAt(3, 5);
    draw();
    const struct { int col, row; } moves[] = {{4, 5}, {3, 5}, {31, 5}, {0, 5}, {0, 6}, {79, 24}, {0, 0}, {40, 11}};
    for (const auto &m : moves) {
        SCOPED_TRACE(::testing::Message() << m.col << "," << m.row);
        pointerAt(m.col, m.row);
        std::string bytes = draw();
        EXPECT_FALSE(std::regex_search(bytes, std::regex("m|\\?25")))
            << "colours or visibility sent: " << ::testing::PrintToString(bytes);
        EXPECT_LE(bytes.size(), 8u) << ::testing::PrintToString(bytes);
        int col = m.col == 31 ? 30 : m.col;
        EXPECT_EQ(vt.cursorCol(), col);
        EXPECT_EQ(vt.cursorRow(), m.row);
    }
    EXPECT_EQ(draw(), "") << "nothing moved, nothing sent";
}

// The cursor is hidden or shown again only in the frame where what it shows
// changes, not around every frame that paints cells; after painting it is
// back on the pointer.
TEST_F(RenderTest, TheCursorsVisibilityChangesOnlyWithWhatItShows) {
    auto sendsVisibility = [](const std::string &bytes) { return bytes.find("\x1b[?25") != std::string::npos; };
    draw();
    const struct {
        const char *what;
        std::function<void()> change;
        bool visible;  // the terminal's cursor afterwards
        bool visibilitySent;
    } steps[] = {
        {"pointer shown", [this] { pointerAt(20, 8); }, true, true},
        {"a cell painted under the shown pointer", [this] { put(20, 8, '*'); }, true, false},
        {"a row painted elsewhere", [this] { putString(0, 2, "far away", RED); }, true, false},
        {"pointer hidden", [this] { pointerShown = false; }, false, true},
        {"a cell painted with nothing shown", [this] { put(21, 8, '*'); }, false, false},
        {"console cursor shown", [this] { cursorShown = true; }, true, true},
        {"console cursor handed to the pointer",
         [this] {
             cursorShown = false;
             pointerShown = true;
         },
         true, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::string bytes = draw();
        EXPECT_EQ(sendsVisibility(bytes), step.visibilitySent) << ::testing::PrintToString(bytes);
        EXPECT_EQ(vt.cursorVisible(), step.visible);
        if (pointerShown && !cursorShown) {
            EXPECT_EQ(vt.cursorCol(), 20);
            EXPECT_EQ(vt.cursorRow(), 8);
        }
        if (cursorShown) {
            EXPECT_EQ(vt.cursorCol(), cursorCol);
            EXPECT_EQ(vt.cursorRow(), cursorRow);
        }
    }
}

// Both shown at once (the console cursor turned on by printed bytes): the
// console cursor keeps the terminal's cursor and the pointer's cell is filled.
TEST_F(RenderTest, BesideAShownConsoleCursorThePointerIsAHighlightedCell) {
    putString(10, 6, "abc");
    putPair(20, 6, 0x82, 0xA0);
    pointerAt(11, 6);
    cursorShown = true;
    cursorCol = 5;
    cursorRow = 3;
    draw();
    EXPECT_EQ(vt.cell(11, 6).fg, 0);
    EXPECT_EQ(vt.cell(11, 6).bg, 7);
    EXPECT_EQ(vt.cell(10, 6).bg, 0);
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.cursorCol(), 5);
    EXPECT_EQ(vt.cursorRow(), 3);
    pointerX = 21 * 8;  // over the right half of あ
    draw();
    EXPECT_EQ(vt.cell(11, 6).bg, 0);
    EXPECT_EQ(vt.cell(20, 6).bg, 7);
    EXPECT_EQ(vt.cursorCol(), 5);
    cursorShown = false;
    draw();
    EXPECT_EQ(vt.cell(20, 6).bg, 0) << "the pointer alone is the cursor, no fill";
    EXPECT_FALSE(vt.cell(20, 6).underline);
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.cursorCol(), 20);
    EXPECT_EQ(vt.cursorRow(), 6);
}

// The pointer beside a shown console cursor, on any kind of cell: underlined,
// and filled. A plain cell is filled with its colour; a reverse cell (a
// highlighted item or answer) keeps its own colours, so the highlight still
// shows under the pointer. Only the pointer's cells are underlined, and the
// mark goes with the pointer.
TEST_F(RenderTest, BesideTheConsoleCursorThePointerIsUnderlinedAndLeavesAHighlightVisible) {
    constexpr std::uint8_t WHITE_REVERSE = 0xE5;
    struct Case {
        const char *name;
        int col;
        int fg, bg;  // the pointer's cell, as the terminal shows it
        int width;   // cells the pointer covers
    } cases[] = {
        {"a plain letter", 2, 0, 7, 1},
        {"a plain blank", 4, 0, 7, 1},
        {"a red letter", 6, 0, 1, 1},
        {"a highlighted letter", 10, 0, 7, 1},
        {"a highlighted blank", 11, 0, 7, 1},
        {"a highlighted double-byte character", 12, 0, 7, 2},
        {"a letter highlighted in blue", 16, 0, 4, 1},
    };
    put(2, 6, 'a');
    put(6, 6, 'r', RED);
    put(10, 6, 'S', WHITE_REVERSE);
    put(11, 6, ' ', WHITE_REVERSE);
    putPair(12, 6, 0x95, 0xDB, WHITE_REVERSE);  // 保
    put(16, 6, 'R', BLUE_REVERSE);
    cursorShown = true;
    cursorCol = 70;
    cursorRow = 20;
    pointerShown = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pointerX = cellcentrex(c.col);
        pointerY = cellcentrey(6);
        draw();
        int underlined = 0;
        for (int row = 0; row < TextScreen::ROWS; row++)
            for (int col = 0; col < TextScreen::COLS; col++) underlined += vt.cell(col, row).underline;
        EXPECT_EQ(underlined, c.width) << "only the pointer is underlined";
        EXPECT_TRUE(vt.cell(c.col, 6).underline);
        EXPECT_EQ(vt.cell(c.col, 6).fg, c.fg);
        EXPECT_EQ(vt.cell(c.col, 6).bg, c.bg);
    }
    // Beside the pointer the highlight is what it was.
    EXPECT_EQ(vt.cell(10, 6).fg, 0);
    EXPECT_EQ(vt.cell(10, 6).bg, 7);
    EXPECT_FALSE(vt.cell(10, 6).underline);
    pointerShown = false;
    draw();
    EXPECT_FALSE(vt.cell(16, 6).underline);
    EXPECT_EQ(vt.cell(16, 6).bg, 4);
}

// The editor's own scroll of a full Sheet, one line at a time each way: the
// scroll region moves the Sheet rows and the frame sends little more than the
// line that comes in and the ruler (a repaint is thousands). The line comes in
// blank in the Sheet's colours, so only its text is sent. The region, set for
// the first step, stays for the steps after it.
TEST_F(RenderSheet, EditorScrollMovesTheSheetRowsAndSendsTheNewLine) {
    for (int line = 0; line < ed.sheetLines; line++) {
        std::string text =
            "line " + std::to_string(line) + " " + std::string(std::size_t(20 + line % 40), char('a' + line % 26));
        std::memcpy(ed.sheet + line * ed.sheetWidth, text.data(), text.size());
    }
    redrawrows(1, 22);
    dispruler();
    draw();
    const std::uint8_t keys[] = {KEY_SCROLL_DOWN, KEY_SCROLL_DOWN, KEY_SCROLL_UP, KEY_SCROLL_DOWN, KEY_SCROLL_DOWN};
    bool first = true;
    for (std::uint8_t key : keys) {
        scrollstep(key);
        std::string bytes = draw();
        SCOPED_TRACE(::testing::Message() << "top line " << ed.topLineOffset);
        EXPECT_EQ(bytes.find("\x1b[2;23r") != std::string::npos, first) << ::testing::PrintToString(bytes);
        EXPECT_EQ(setsScrollRegion(bytes), first);
        EXPECT_NE(bytes.find(key == KEY_SCROLL_DOWN ? "\n" : "\x1bM"), std::string::npos)
            << "a line feed at the region's foot or a reverse index at its head: " << ::testing::PrintToString(bytes);
        first = false;
        int cameIn = key == KEY_SCROLL_DOWN ? 22 : 1;
        std::size_t newText = vt.row(cameIn, 0, 78).find_last_not_of(' ') + 1;
        EXPECT_LE(bytes.size(), newText + 60)
            << "the new line's text, the ruler and little else: " << ::testing::PrintToString(bytes);
        for (int row = 1; row <= 22; row++) {
            int line = ed.topLineOffset + row;
            std::string text = "line " + std::to_string(line) + " ";
            EXPECT_EQ(vt.row(row, 0, int(text.size())), text) << row;
        }
        EXPECT_EQ(vt.cell(70, cameIn).bg, 0) << "the new line's blanks came in the Sheet's black";
    }
}

// A full Sheet scrolled a line at a time: the Sheet line on row 22, under
// the frame's edge, moves with the band to row 21 and only the cells where
// the edge showed are painted again, so a step costs about the new line's
// text, not also a second line painted whole.
TEST_F(RenderSheet, ADenseSheetScrollsWithTheLineUnderTheFrameMovingToo) {
    for (int line = 0; line < ed.sheetLines; line++) {
        std::string text = std::to_string(line) + " ";
        for (int col = int(text.size()); col < ed.sheetWidth; col++) text += char('a' + (line * 7 + col) % 26);
        std::memcpy(ed.sheet + line * ed.sheetWidth, text.data(), text.size());
    }
    graphicssetup();
    dispstatus();  // its buttons' frames: their top edge is drawn over row 22
    redrawrows(1, 22);
    dispruler();
    draw();
    ASSERT_NE(vt.row(22).find("▁"), std::string::npos) << "the frame's edge over row 22";
    for (std::uint8_t key : {KEY_SCROLL_DOWN, KEY_SCROLL_DOWN, KEY_SCROLL_UP, KEY_SCROLL_DOWN}) {
        scrollstep(key);
        std::string bytes = draw();
        SCOPED_TRACE(::testing::Message() << "top line " << ed.topLineOffset << " " << ::testing::PrintToString(bytes));
        EXPECT_LT(bytes.size(), std::size_t(ed.sheetWidth + 70)) << "one line's text, the repairs and the ruler";
        for (int row = 1; row <= 21; row++) {
            std::string text = std::to_string(ed.topLineOffset + row) + " ";
            EXPECT_EQ(vt.row(row, 0, int(text.size())), text) << row;
        }
    }
}

}  // namespace
}  // namespace terminal
