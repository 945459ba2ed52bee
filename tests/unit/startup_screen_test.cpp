/*
 * Runs the whole program once, from its entry point to its exit, on nothing but the keys that open
 * the menu and quit. The checks that follow read what the run leaves behind: the console bytes,
 * the zone tables, the text and graphics screens, the mouse, the text cursor and the key strings.
 * They depend on that one run having finished, so it comes first.
 */
#include "editor_fixture.h"
#include "error_end.h"

#include "program/main.h"
#include "input/zones.h"

#include <string>

namespace {

class StartupScreenTest : public EditorTest {
protected:
    int run() {
        char name[] = "tebra";
        char *argv[] = {name, nullptr};
        // Esc opens the menu and Q quits: nothing changed, so nothing is asked.
        typeKeys("\x1bQ");
        return exitcodeof([&] { tebramain(1, argv); });
    }
};

TEST_F(StartupScreenTest, ARunBuildsTheZonesAndTheScreenThenShutdownTakesBothScreensDown) {
    EXPECT_EQ(run(), 0);
    // Shutdown: text cleared, the text cursor shown, the key line back, the cursor at the bottom.
    const std::string shutdownTail = "\x1b[2J\x1b[>5l\x1b[>1l\x1b[26; 1H";
    // A shorter transcript has to stop the test here: the unsigned subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(host.console.size(), shutdownTail.size());
    std::size_t shutdownAt = host.console.size() - shutdownTail.size();
    EXPECT_EQ(host.console.substr(shutdownAt), shutdownTail);
    // This also fails when the title line is missing, since find then returns npos, the largest
    // value.
    EXPECT_LT(host.console.find("\x1b[ 1;75H"), shutdownAt) << "the title line came first";

    EXPECT_EQ(zonekey(21, 23, editZones), '3') << "the zone tables were built";
    EXPECT_EQ(zonekey(77, 5, regionZones), KEY_DRAW_AREA);

    EXPECT_EQ(rowText(0), std::string(80, ' '));
    EXPECT_EQ(rowText(23), std::string(80, ' '));
    EXPECT_EQ(machine.gfx.shownPage(), 1);
    EXPECT_EQ(machine.gfx.shownPixel(591, 0), 0) << "the graphics plane was cleared";
    EXPECT_EQ(machine.gfx.shownPixel(12, 367), 0);
    EXPECT_FALSE(machine.mouse.shown());
    EXPECT_TRUE(machine.console.cursorShown());
    EXPECT_FALSE(machine.console.functionKeyLineHidden());
    EXPECT_EQ(machine.console.cursorRow(), 24);
    EXPECT_EQ(machine.console.cursorCol(), 0);
    EXPECT_EQ(ed.cursorState, CURSOR_TEXT);
    EXPECT_TRUE(keysgivenback(machine));
}

}  // namespace
