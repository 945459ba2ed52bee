// The machine as the program sees it through the services, and the seam
// between the program's polling loops and the host.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc98.h"
#include "tests/unit/testhost.h"

namespace {

// Joins a scripted host to a fresh machine for each test. The order of the members matters: the
// machine is built on the host, and the binding, which lets the free service functions reach this
// machine, comes last and so is undone first.
class MachineTest : public ::testing::Test {
protected:
    // Many tests run idle points with no input queued, so the host must not end the run there.
    explicit MachineTest(const MachineConfig &config = {}) : m(host, config) { host.endWhenInputRunsOut = false; }

    std::uint8_t code(int col, int row) const { return m.text.codes[TextScreen::offset(col, row)]; }

    TestHost host;
    Machine m;
    MachineBinding binding{m};
};

TEST_F(MachineTest, StartsPoweredOnAndWiresTheBell) {
    EXPECT_EQ(m.text.codes[0], 0x20);
    // Looks near the far end of the plane, so a fill that stops early fails.
    EXPECT_EQ(m.text.attrs[TextScreen::PLANE_BYTES - 2], 0xE1);
    conprintf("\a");
    EXPECT_EQ(host.bells, 1);
    // Compares addresses: the segments map to the machine's own planes, not to copies. An unknown
    // segment gives null.
    EXPECT_EQ(textvram(TEXT_CODE_SEGMENT), m.text.codes);
    EXPECT_EQ(textvram(TEXT_ATTR_SEGMENT), m.text.attrs);
    EXPECT_EQ(textvram(0xA100), nullptr);
}

TEST_F(MachineTest, ConprintfWritesLineFeedsAsCrLfInOneWrite) {
    // The added CR is what brings "42" to column 0 of the next row; with a bare line feed it would
    // start under column 2.
    conprintf("%s\n%d", "ab", 42);
    EXPECT_EQ(host.console, "ab\r\n42");
    EXPECT_EQ(code(0, 0), 'a');
    EXPECT_EQ(code(0, 1), '4');
    EXPECT_EQ(m.console.cursorCol(), 2);

    host.console.clear();
    const std::string longText(1000, 'x');
    conprintf("%s", longText.c_str());
    EXPECT_EQ(host.console, longText);
}

TEST_F(MachineTest, DirectConsoleWritesRawBytes) {
    // No CR is added here, unlike in conprintf. The column was 0 already, so the pair starts at
    // the left edge of row 1.
    EXPECT_EQ(dos_directconsole('\n'), '\n');
    EXPECT_EQ(dos_directconsole(0x82), 0x82);
    // The second half of a pair arrives in a call of its own, and the console has to join it to
    // the 82h sent before. The cursor then stands at 2, past both cells.
    EXPECT_EQ(dos_directconsole(0xA0), 0xA0);
    EXPECT_EQ(host.console, "\n\x82\xa0");
    EXPECT_EQ(m.console.cursorRow(), 1);
    EXPECT_EQ(m.console.cursorCol(), 2);
    EXPECT_EQ(m.text.codes[TextScreen::offset(0, 1)], 0x04);
}

TEST_F(MachineTest, ErrprintfGoesToTheHostsErrorStream) {
    errprintf("error %d\n", 7);
    EXPECT_EQ(host.errors, "error 7\n");
    EXPECT_EQ(host.console, "");
}

TEST_F(MachineTest, PassWithNothingNewIsAnIdlePoint) {
    EXPECT_FALSE(dos_keywaiting());  // looking is no progress
    pollpass();
    EXPECT_EQ(m.idleCount(), 1u);
    EXPECT_EQ(host.idles.size(), 1u);
}

TEST_F(MachineTest, PassThatReadAKeyIsNoIdlePoint) {
    m.keyboard.enter("ab");
    EXPECT_TRUE(dos_keywaiting());
    // 0xFF asks for a key instead of writing a byte. With no key left it returns -1, and that does
    // not count as progress.
    EXPECT_EQ(dos_directconsole(0xFF), 'a');
    pollpass();
    EXPECT_EQ(m.idleCount(), 0u);
    EXPECT_EQ(dos_getkey(), 'b');
    pollpass();
    EXPECT_EQ(m.idleCount(), 0u);
    EXPECT_EQ(dos_directconsole(0xFF), -1);
    pollpass();  // progress does not carry over to the next pass
    EXPECT_EQ(m.idleCount(), 1u);
}

TEST_F(MachineTest, IdlePointIsPacedOnlyAfterAScreenChange) {
    pollpass();  // the screen as it is now is the reference
    pollpass();
    conprintf("x");
    pollpass();
    pollpass();
    m.text.attrs[100] = 0x41;  // a direct write to the attribute plane
    pollpass();
    gfx_setcolour(2);
    gfx_rectangle(GFX_FILLED, 0, 0, 3, 3);
    pollpass();
    gfx_rectangle(GFX_FILLED, 0, 0, 3, 3);  // the same pixels again
    pollpass();
    // One entry for each idle point, true if the screen differs from the one before. The seven
    // passes are: reference, no change, text, no change, attribute, new pixels, same pixels. The
    // last is false because content is compared, not the fact that something was drawn.
    EXPECT_EQ(host.idles, (std::vector<bool>{false, false, true, false, true, true, false}));
}

TEST_F(MachineTest, KeyReadOnAnEmptyBufferWaitsAtIdlePointsForTheHost) {
    // The first step brings no key, so the read has to go round again. The second enters 'k',
    // which makes two idle points.
    host.input = {[](Machine &) {}, [](Machine &machine) { machine.keyboard.enter('k'); }};
    EXPECT_EQ(dos_rawkey(), 'k');
    EXPECT_EQ(m.idleCount(), 2u);
    pollpass();  // the read was progress
    EXPECT_EQ(m.idleCount(), 2u);
}

TEST_F(MachineTest, HostCanEndAWaitingRead) {
    // The exit is thrown from the host's step at an idle point and passes up through the waiting
    // read.
    host.input = {[](Machine &machine) { machine.exit(3); }};
    try {
        dos_getkey();
        FAIL() << "the read returned";
    } catch (const MachineExit &e) {
        EXPECT_EQ(e.code, 3);
    }
}

// A paste is no key: the program takes it, a read that waits types it (at a
// prompt), and one that no pass took is gone at the next idle point, so the
// keys behind it come through.
TEST_F(MachineTest, APasteIsTakenTypedOrDroppedAfterAPass) {
    m.keyboard.paste(pastedfromutf8("ab\ncd"));
    EXPECT_TRUE(paste_open());
    EXPECT_EQ(paste_unconverted(), 0);
    char line[3];
    // Returns the length without the NUL, so "ab" just fits the 3 bytes.
    EXPECT_EQ(paste_gets(line, sizeof line), 2);
    EXPECT_STREQ(line, "ab");
    // Room for one character and the NUL. The 'd' cut off is gone, not kept for the next call,
    // which finds no more lines and returns -1.
    EXPECT_EQ(paste_gets(line, 2), 1) << "cut to the buffer";
    EXPECT_STREQ(line, "c");
    EXPECT_EQ(paste_gets(line, sizeof line), -1);
    EXPECT_FALSE(paste_open());

    host.input = {[](Machine &machine) {
        machine.keyboard.paste(pastedfromutf8("x\xe2\x82\xacy"));
        machine.keyboard.enter('k');
    }};
    // This read finds nothing, waits at an idle point, gets the paste and types it. The euro sign
    // has no Shift-JIS form, so 'x' is followed by 'y' and one bell rings.
    EXPECT_EQ(dos_rawkey(), 'x');
    EXPECT_EQ(dos_rawkey(), 'y');
    EXPECT_EQ(host.bells, 1) << "for the character lost";
    EXPECT_EQ(dos_rawkey(), 'k');

    // The empty second step is there for the later idle point, the one that drops the paste. The
    // 'q' does not reach the program.
    host.input = {[](Machine &machine) {
                      machine.keyboard.paste(pastedfromutf8("q"));
                      machine.keyboard.enter('k');
                  },
                  [](Machine &) {}};
    pollpass();  // the pass of the last read ends
    pollpass();  // an idle point: the paste comes
    EXPECT_FALSE(dos_keywaiting()) << "the key waits behind the paste";
    pollpass();  // a whole pass let it be
    EXPECT_FALSE(paste_open());
    EXPECT_TRUE(dos_keywaiting());
    EXPECT_EQ(dos_getkey(), 'k');
}

TEST_F(MachineTest, ExitUnwindsWithItsCode) {
    try {
        dos_exit(9);
    } catch (const MachineExit &e) {
        EXPECT_EQ(e.code, 9);
        // Leaves the test here, so the FAIL below is reached only if dos_exit returns.
        return;
    }
    FAIL() << "dos_exit returned";
}

TEST_F(MachineTest, FlushAndKeyStringsThroughTheServices) {
    m.keyboard.enter("abc");
    dos_flushkeys();
    EXPECT_FALSE(dos_keywaiting());
    std::uint8_t saved[6], mine[6] = {0x12, 0, 0, 0, 0, 0}, back[6];
    getkeystring(EDITKEY_ROLL_UP, saved);
    setkeystring(EDITKEY_ROLL_UP, mine);
    getkeystring(EDITKEY_ROLL_UP, back);
    // Compares the six bytes with memcmp, as the zeros behind the string belong to it too.
    EXPECT_EQ(std::memcmp(back, mine, 6), 0);
    m.keyboard.press(EDITKEY_ROLL_UP);
    EXPECT_EQ(dos_getkey(), 0x12);
    setkeystring(EDITKEY_ROLL_UP, saved);
    getkeystring(EDITKEY_ROLL_UP, back);
    EXPECT_EQ(std::memcmp(back, saved, 6), 0);
}

TEST_F(MachineTest, MousePositionIsProgressOnlyWhenItMoved) {
    MouseRegs regs{3};
    // Counts as progress although the mouse has not moved, as no position has been reported yet.
    int33(regs);  // the first report is news
    pollpass();
    EXPECT_EQ(m.idleCount(), 0u);
    // The call writes its answer into the registers, so the function number is set again before
    // each one.
    regs = {3};
    int33(regs);
    pollpass();
    EXPECT_EQ(m.idleCount(), 1u);
    m.mouse.moveTo(8, 16);
    regs = {3};
    int33(regs);
    EXPECT_EQ(m.lastReportedX, 8);
    EXPECT_EQ(m.lastReportedY, 16);
    pollpass();
    EXPECT_EQ(m.idleCount(), 1u);
}

TEST_F(MachineTest, MouseCountsAreProgressOnlyWhenNotZero) {
    MouseRegs regs{5, MouseDriver::LEFT};
    int33(regs);
    // A press count of 0 is no news, so this pass is idle.
    pollpass();
    EXPECT_EQ(m.idleCount(), 1u);
    m.mouse.press(MouseDriver::LEFT);
    m.mouse.release(MouseDriver::LEFT);
    regs = {5, MouseDriver::LEFT};
    int33(regs);
    EXPECT_EQ(regs.bx, 1);
    pollpass();
    EXPECT_EQ(m.idleCount(), 1u);
    // Function 6 reports releases. The one made above has not been read yet, so the pass after it
    // is no idle point and the count stays at 1.
    regs = {6, MouseDriver::LEFT};
    int33(regs);
    pollpass();
    EXPECT_EQ(m.idleCount(), 1u);
}

TEST_F(MachineTest, FirstModeChangeSetsTheConsoleUp) {
    EXPECT_EQ(gfx_setvideomode(80), 0);
    EXPECT_EQ(host.console, "");
    EXPECT_NE(gfx_setvideomode(85), 0);
    EXPECT_EQ(host.console, "\x1b[>1h\x1b[>3l");
    EXPECT_TRUE(m.console.functionKeyLineHidden());
    EXPECT_TRUE(m.console.flag3Cleared());
    EXPECT_NE(gfx_setvideomode(84), 0);
    // The text is the same as after the first change: the second accepted mode does not send the
    // sequences again. The refused mode 80 sent none either.
    EXPECT_EQ(host.console, "\x1b[>1h\x1b[>3l");
}

TEST_F(MachineTest, PagePortAndDisplayBios) {
    outportb(0xA6, 1);
    EXPECT_EQ(m.gfx.drawPage(), 1);
    // Port A4h must leave the page drawn on alone. The display call below then shows page 1, so
    // the pixel checks look at the page being drawn on.
    outportb(0xA4, 0);
    EXPECT_EQ(m.gfx.drawPage(), 1);
    int18_displaymode(0xD0);
    EXPECT_EQ(m.gfx.shownPage(), 1);
    gfx_setcolour(2);
    gfx_rectangle(GFX_OUTLINE, 591, 0, 639, 15);
    // The corner named in the call belongs to the rectangle.
    EXPECT_EQ(m.gfx.shownPixel(639, 15), 2);
    gfx_clearscreen();
    EXPECT_EQ(m.gfx.shownPixel(639, 15), 0);
}

TEST_F(MachineTest, WaitsGoToTheHost) {
    dos_waitunits(30);
    dos_waitunits(0);
    // A wait of 0 still reaches the host.
    EXPECT_EQ(host.waits, (std::vector<int>{30, 0}));
}

class PlainMachineTest : public MachineTest {
protected:
    // Static because it runs to build the base class's argument, before this object's own part
    // exists.
    static MachineConfig plain() {
        MachineConfig config;
        config.mouse = MouseKind::Absent;
        config.colourGraphics = false;
        config.keyStrings[EDITKEY_DOWN - EDITKEY_FIRST] = {'d', 'n', 0, 0, 0, 0};
        return config;
    }
    PlainMachineTest() : MachineTest(plain()) {}
};

TEST_F(PlainMachineTest, ConfigChoosesTheParts) {
    EXPECT_EQ(m.mouse.kind(), MouseKind::Absent);
    MouseRegs regs{};
    int33(regs);
    // Function 0 leaves 0 in ax when there is no mouse driver.
    EXPECT_EQ(regs.ax, 0);
    regs = {3, 0, 0, 0};
    int33(regs);
    pollpass();  // an absent driver reports nothing new
    EXPECT_EQ(m.idleCount(), 1u);
    // Without colour graphics the mode accepted in the test above is refused, and the console is
    // not set up.
    EXPECT_EQ(gfx_setvideomode(85), 0);
    EXPECT_EQ(host.console, "");
    std::uint8_t down[6];
    getkeystring(EDITKEY_DOWN, down);
    EXPECT_EQ(std::memcmp(down, "dn\0\0\0\0", 6), 0);
}

}  // namespace
