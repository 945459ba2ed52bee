/*
 * Checks the pointer layer against a simulated machine, with a mouse, without one, and with a
 * driver that reports no buttons. The fixture class picks the kind of mouse. A test then usually
 * calls mouseinit, feeds presses, moves or keys into the machine, calls one pointer function, and
 * compares its results with the bytes sent to the console, the driver's pointer and the cursor
 * fields of `ed`. Those fields are shared by the functions under test: cursorState selects what
 * dispcursor does, and cursorCol and cursorRow hold the position when there is no mouse.
 */
#include "editor_fixture.h"
#include "error_end.h"

#include "core/ends.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"

#include <string>

namespace {

// Here the sequence ending in `h` hides the text cursor and the one ending in `l` shows it, the
// reverse of the common `?25` pair.
constexpr const char *HIDE = "\x1b[>5h";
constexpr const char *SHOW = "\x1b[>5l";

class PointerTest : public EditorTest {
protected:
    // GoogleTest builds fixtures without arguments, so the default gives the usual mouse, and each
    // other kind needs a derived class that passes its own.
    explicit PointerTest(MouseKind kind = MouseKind::Present) : EditorTest(withMouse(kind)) {}

    // What one call sent to the console.
    template <class Call>
    std::string consoleOf(Call call) {
        // Emptied first, so output from the setup or an earlier call is not counted.
        host.console.clear();
        call();
        return host.console;
    }
};

class NoMouseTest : public PointerTest {
protected:
    NoMouseTest() : PointerTest(MouseKind::Absent) {}
};

class ZeroButtonMouseTest : public PointerTest {
protected:
    ZeroButtonMouseTest() : PointerTest(MouseKind::ZeroButtons) {}
};

// --- mouseinit ---

// Before the status row is drawn again (the first screen, a closed menu).
TEST_F(PointerTest, ThePointerMovesOffTheStatusRow) {
    // Rows from 22 down are brought up to row 21; higher rows keep their row. In both cases the
    // pointer ends on the centre of its cell: from pixel (241, 81) in row 5 it goes to (244, 88).
    mouseinit();
    const struct { int row, rowAfter; } cases[] = {{23, 21}, {24, 21}, {22, 21}, {21, 21}, {5, 5}};
    for (auto c : cases) {
        machine.mouse.moveTo(30 * 8 + 1, c.row * 16 + 1);
        pointeroffstatus();
        EXPECT_EQ(machine.mouse.x(), 30 * 8 + 4) << c.row;
        EXPECT_EQ(machine.mouse.y(), c.rowAfter * 16 + 8) << c.row;
    }
}

TEST_F(PointerTest, MouseInitWithAUsableDriverSaysNothingAndHidesTheTextCursor) {
    // Starting from the visible text cursor and a position of 0, 0 makes the hide sequence and the
    // new position visible as work done by mouseinit.
    ed.cursorState = CURSOR_TEXT;
    ed.cursorCol = ed.cursorRow = 0;
    EXPECT_EQ(consoleOf([] { mouseinit(); }), HIDE);
    EXPECT_EQ(ed.mouseStatus, 1);
    EXPECT_EQ(ed.cursorState, CURSOR_OFF);
    EXPECT_EQ(ed.cursorCol, 39);
    EXPECT_EQ(ed.cursorRow, 11);
    EXPECT_EQ(host.waitedUnits(), 0);
}

TEST_F(NoMouseTest, MouseInitWithoutADriverPrintsTwoMessagesPausesAndGoesOnWithKeys) {
    savekeys();
    // The starting column follows the Sheet width: 40 gives column 20.
    ed.sheetWidth = 40;
    std::string sent = consoleOf([] { mouseinit(); });
    EXPECT_EQ(sent, asConsole(MSG_MOUSE_MISSING) + asConsole(MSG_MOUSE_KEYS_ONLY) + HIDE);
    EXPECT_EQ(host.waitedUnits(), 30);
    EXPECT_EQ(ed.mouseStatus, 0);
    EXPECT_EQ(ed.cursorState, CURSOR_OFF);
    EXPECT_EQ(ed.cursorCol, 20);
    EXPECT_EQ(ed.cursorRow, 11);
    // The missing driver is not fatal, so the redefined keys stay in force for keyboard use.
    EXPECT_EQ(ed.keysRedefined, 1);
}

// A driver without buttons ends the program instead of falling back to the keys. savekeys runs
// first so that there are redefined keys to give back on the way out.
TEST_F(ZeroButtonMouseTest, MouseInitWithAZeroButtonDriverEndsWithStatusNineAndTheKeysBack) {
    savekeys();
    host.console.clear();
    EXPECT_EQ(exitcodeof([] { mouseinit(); }), 9);
    EXPECT_EQ(host.console, asConsole(MSG_MOUSE_UNUSABLE));
    EXPECT_EQ(host.waitedUnits(), 30);
    EXPECT_EQ(ed.keysRedefined, 0);
    EXPECT_TRUE(keysgivenback(machine));
}

// --- dispcursor ---

struct CursorCase {
    // One request made in one state. `console` is the exact output expected, with an empty string
    // for no output at all. CURSOR_SUSPEND and CURSOR_RESUME leave the state alone, which is how a
    // resume knows what to show again.
    bool mouse;
    int state;
    CursorRequest request;
    const char *console;
    bool pointerShown;  // the mouse driver's pointer after the request
    int stateAfter;
};

// With a mouse, state 1 uses the driver's pointer and state 2 the text cursor, so changing between
// them switches one off and the other on. With keys only, both states show the same console
// cursor, so going from 1 to 2 sends nothing and changes only the state.
const CursorCase CURSOR_CASES[] = {
    // With a mouse; the driver's pointer is shown exactly in state 1 beforehand.
    {true, 0, CURSOR_OFF, "", false, 0},
    {true, 0, CURSOR_POINTER, "", true, 1},
    {true, 0, CURSOR_TEXT, SHOW, false, 2},
    {true, 0, CURSOR_SUSPEND, "", false, 0},
    {true, 0, CURSOR_RESUME, "", false, 0},
    {true, 1, CURSOR_OFF, "", false, 0},
    {true, 1, CURSOR_POINTER, "", true, 1},
    {true, 1, CURSOR_TEXT, SHOW, false, 2},
    {true, 1, CURSOR_SUSPEND, "", false, 1},
    {true, 1, CURSOR_RESUME, "", true, 1},
    {true, 2, CURSOR_OFF, HIDE, false, 0},
    {true, 2, CURSOR_POINTER, HIDE, true, 1},
    {true, 2, CURSOR_TEXT, "", false, 2},
    {true, 2, CURSOR_SUSPEND, HIDE, false, 2},
    {true, 2, CURSOR_RESUME, SHOW, false, 2},
    // Keyboard only: the console cursor is the pointer; the driver is never called.
    {false, 0, CURSOR_OFF, "", false, 0},
    {false, 0, CURSOR_POINTER, SHOW, false, 1},
    {false, 0, CURSOR_TEXT, SHOW, false, 2},
    {false, 0, CURSOR_SUSPEND, "", false, 0},
    {false, 0, CURSOR_RESUME, "", false, 0},
    {false, 1, CURSOR_OFF, HIDE, false, 0},
    {false, 1, CURSOR_POINTER, "", false, 1},
    {false, 1, CURSOR_TEXT, "", false, 2},
    {false, 1, CURSOR_SUSPEND, HIDE, false, 1},
    {false, 1, CURSOR_RESUME, SHOW, false, 1},
    {false, 2, CURSOR_OFF, HIDE, false, 0},
    {false, 2, CURSOR_POINTER, "", false, 1},
    {false, 2, CURSOR_TEXT, "", false, 2},
    {false, 2, CURSOR_SUSPEND, HIDE, false, 2},
    {false, 2, CURSOR_RESUME, SHOW, false, 2},
};

TEST_F(PointerTest, DispcursorFollowsItsStateTable) {
    for (const CursorCase &c : CURSOR_CASES) {
        ed.mouseStatus = c.mouse ? MOUSE_STATUS_IN_USE : MOUSE_STATUS_NONE;
        // Sets the driver to match the state under test, since the previous case may have left the
        // pointer shown. For keyboard cases it is hidden, so a pointer that appears would betray a
        // call to the driver.
        mouseshow(c.mouse && c.state == CURSOR_POINTER ? 1 : 0);
        ed.cursorState = static_cast<std::int16_t>(c.state);
        EXPECT_EQ(consoleOf([&] { dispcursor(c.request); }), c.console)
            << "mouse " << c.mouse << " state " << c.state << " request " << c.request;
        EXPECT_EQ(machine.mouse.shown(), c.pointerShown)
            << "mouse " << c.mouse << " state " << c.state << " request " << c.request;
        EXPECT_EQ(ed.cursorState, c.stateAfter)
            << "mouse " << c.mouse << " state " << c.state << " request " << c.request;
    }
}

// The same hide and show as in the table, but as one sequence after a real mouseinit, without
// setting the state by hand.
TEST_F(PointerTest, DispcursorSuspendAndResumeInPointerStateHideAndReshowThePointer) {
    mouseinit();
    dispcursor(CURSOR_POINTER);
    dispcursor(CURSOR_SUSPEND);
    EXPECT_FALSE(machine.mouse.shown());
    dispcursor(CURSOR_RESUME);
    EXPECT_TRUE(machine.mouse.shown());
    EXPECT_EQ(ed.cursorState, CURSOR_POINTER);
}

// State 7 is none of the three known ones. OFF, POINTER and TEXT replace it and so bring the
// cursor back to a known state; SUSPEND and RESUME keep the 7. In all five cases the message is
// the only output.
TEST_F(PointerTest, DispcursorInAnUnknownStateReportsItAndStillTakesTheStateRequests) {
    for (int request = CURSOR_OFF; request <= CURSOR_RESUME; request++) {
        ed.cursorState = 7;
        EXPECT_EQ(consoleOf([&] { dispcursor(CursorRequest(request)); }), "status error!! in dispcursor\r\n")
            << request;
        EXPECT_EQ(ed.cursorState, request <= CURSOR_TEXT ? request : 7) << request;
    }
}

// --- movecursor and getcursor ---

TEST_F(NoMouseTest, MovecursorWithoutAMouseMovesTheConsoleCursor) {
    mouseinit();
    // The sequence names the row first, counts from 1 and pads to two places: column 3, row 4
    // becomes " 5; 4".
    EXPECT_EQ(consoleOf([] { movecursor(3, 4); }), "\x1b[ 5; 4H");
    EXPECT_EQ(ed.cursorCol, 3);
    EXPECT_EQ(ed.cursorRow, 4);
    EXPECT_EQ(machine.console.cursorCol(), 3);
    EXPECT_EQ(machine.console.cursorRow(), 4);
    std::int16_t col = -1, row = -1;
    getcursor(col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);
}

// Cells are 8 by 16 pixels, so the centre of column 79, row 24 is 79 * 8 + 4 = 636 and 24 * 16 + 8
// = 392. The position then lives in the driver, and the fields of `ed` keep the 39 and 11 set by
// mouseinit.
TEST_F(PointerTest, MovecursorWithAMousePutsThePointerOnTheCellCentre) {
    mouseinit();
    const struct {
        std::int16_t col, row;
        int x, y;
    } cases[] = {{0, 0, 4, 8}, {79, 24, 636, 392}, {39, 11, 316, 184}};
    for (auto c : cases) {
        EXPECT_EQ(consoleOf([&] { movecursor(c.col, c.row); }), "");
        EXPECT_EQ(machine.mouse.x(), c.x) << c.col;
        EXPECT_EQ(machine.mouse.y(), c.y) << c.row;
        EXPECT_EQ(ed.cursorCol, 39) << "kept as they were";
        EXPECT_EQ(ed.cursorRow, 11) << "kept as they were";
    }
}

TEST_F(PointerTest, GetcursorWithAMouseReadsTheDriverAndClearsBothPressCounts) {
    mouseinit();
    machine.mouse.moveTo(100, 50);
    machine.mouse.press(MouseDriver::LEFT);
    machine.mouse.press(MouseDriver::RIGHT);
    machine.keyboard.enter('x');
    std::int16_t col, row;
    getcursor(col, row);
    // The pixel is cut down to its cell: 100 / 8 gives 12 and 50 / 16 gives 3.
    EXPECT_EQ(col, 12);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(machine.keyboard.buffered(), 1u) << "a counted press leaves the key";
    std::int16_t status, count, x, y;
    // With 1 as the second argument mousebutton asks for presses. A count of 0 shows that
    // getcursor has already used up the press made above.
    mousebutton('L', 1, status, count, x, y);
    EXPECT_EQ(count, 0);
    mousebutton('R', 1, status, count, x, y);
    EXPECT_EQ(count, 0);
}

// Without a press the key is taken and acts on the pointer's cell: KEY_RIGHT moves it from column
// 12 to 13, and the driver's pointer is put on the centre of the new cell.
TEST_F(PointerTest, GetcursorWithAMouseTakesAWaitingKeyWhenNoPressWasCounted) {
    mouseinit();
    machine.mouse.moveTo(100, 50);
    machine.keyboard.enter(KEY_RIGHT);
    std::int16_t col, row;
    getcursor(col, row);
    EXPECT_EQ(machine.keyboard.buffered(), 0u);
    EXPECT_EQ(col, 13);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(machine.mouse.x(), 13 * 8 + 4);
    EXPECT_EQ(machine.mouse.y(), 3 * 16 + 8);
}

// --- pollcursor ---

struct PollCase {
    // One key given to pollcursor at a starting cell. `result` is 1 when Enter or Esc was taken,
    // and `accept` or `cancel` then tells which; a cursor step gives 0.
    std::int16_t col, row;
    std::uint8_t key;
    std::int16_t colAfter, rowAfter;
    int result, cancel, accept;
    const char *console;
};

TEST_F(NoMouseTest, PollcursorStepsTheCursorWithinTheScreenAndTakesEnterAndEsc) {
    mouseinit();
    // At an edge the position stays but is still sent to the console. Only the axis of the key is
    // limited: from 80, 25 KEY_RIGHT brings the column back to 79 and leaves row 25 as it was.
    const PollCase cases[] = {
        {10, 5, KEY_RIGHT, 11, 5, 0, 0, 0, "\x1b[ 6;12H"},
        {79, 5, KEY_RIGHT, 79, 5, 0, 0, 0, "\x1b[ 6;80H"},
        {0, 5, KEY_LEFT, 0, 5, 0, 0, 0, "\x1b[ 6; 1H"},
        {10, 0, KEY_UP, 10, 0, 0, 0, 0, "\x1b[ 1;11H"},
        {10, 24, KEY_DOWN, 10, 24, 0, 0, 0, "\x1b[25;11H"},
        {80, 25, KEY_RIGHT, 79, 25, 0, 0, 0, "\x1b[26;80H"},
        {10, 5, KEY_ENTER, 10, 5, 1, 0, 1, ""},
        {10, 5, KEY_ESC, 10, 5, 1, 1, 0, ""},
        {10, 5, 'x', 10, 5, 0, 0, 0, ""},
    };
    for (const PollCase &c : cases) {
        machine.keyboard.enter(c.key);
        // Filled with -1 so that an expected 0 must have been written by pollcursor.
        std::int16_t cancel = -1, accept = -1, col = c.col, row = c.row;
        int result = -1;
        EXPECT_EQ(consoleOf([&] { result = pollcursor(cancel, accept, col, row); }), c.console) << int(c.key);
        EXPECT_EQ(result, c.result) << int(c.key);
        EXPECT_EQ(cancel, c.cancel) << int(c.key);
        EXPECT_EQ(accept, c.accept) << int(c.key);
        EXPECT_EQ(col, c.colAfter) << int(c.key);
        EXPECT_EQ(row, c.rowAfter) << int(c.key);
        EXPECT_EQ(ed.cursorCol, c.colAfter) << int(c.key);
        EXPECT_EQ(ed.cursorRow, c.rowAfter) << int(c.key);
        EXPECT_EQ(machine.keyboard.buffered(), 0u) << "every key is taken";
    }
}

// Even without a key both flags are cleared, and the position passed in is copied to the cursor
// fields of `ed`.
TEST_F(NoMouseTest, PollcursorWithNothingWaitingReportsNothing) {
    mouseinit();
    std::int16_t cancel, accept, col = 5, row = 6;
    EXPECT_EQ(pollcursor(cancel, accept, col, row), 0);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(accept, 0);
    EXPECT_EQ(ed.cursorCol, 5);
    EXPECT_EQ(ed.cursorRow, 6);
}

TEST_F(PointerTest, PollcursorReportsAClickAndLeavesAWaitingKeyInTheBuffer) {
    mouseinit();
    // The last pixel row of a cell: 243 / 8 is column 30 and 127 / 16 is row 7. Two presses
    // follow, and `accept` carries their number, so a double click can be told from a single one.
    machine.mouse.moveTo(8 * 30 + 3, 16 * 7 + 15);
    machine.mouse.press(MouseDriver::LEFT);
    machine.mouse.release(MouseDriver::LEFT);
    machine.mouse.press(MouseDriver::LEFT);
    machine.keyboard.enter(KEY_ESC);
    std::int16_t cancel, accept, col = 0, row = 0;
    EXPECT_EQ(pollcursor(cancel, accept, col, row), 1);
    EXPECT_EQ(accept, 2) << "the press count since the last query";
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(col, 30);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(ed.cursorCol, 30);
    EXPECT_EQ(ed.cursorRow, 7);
    EXPECT_EQ(machine.keyboard.buffered(), 1u);

    // The left presses were used up by the first poll, so only the right button is reported now,
    // as a cancel. The waiting Esc plays no part in it.
    machine.mouse.press(MouseDriver::RIGHT);
    EXPECT_EQ(pollcursor(cancel, accept, col, row), 1);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(accept, 0);
    EXPECT_EQ(machine.keyboard.buffered(), 1u);
}

// --- mousehold and mousebutton ---

TEST_F(PointerTest, MouseholdGivesTheButtonStateThePressCountAndThePointerCell) {
    mouseinit();
    machine.mouse.moveTo(200, 100);
    machine.mouse.press(MouseDriver::LEFT);
    // Moved after the press, to show that mousehold gives the cell where the pointer is now, 79
    // and 24, and not the one where the button went down.
    machine.mouse.moveTo(639, 399);
    std::int16_t status, count, col, row;
    mousehold('L', status, count, col, row);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(col, 79);
    EXPECT_EQ(row, 24);
    mousehold('l', status, count, col, row);
    EXPECT_EQ(count, 0) << "counted since the last query";
    // The left button is still held, so its 1 and the right button's 2 add up to 3.
    machine.mouse.press(MouseDriver::RIGHT);
    mousehold('r', status, count, col, row);
    EXPECT_EQ(status, 3) << "both buttons down";
    EXPECT_EQ(count, 1);
}

// Any end through this path must restore the keys, hence savekeys before the call.
TEST_F(PointerTest, MouseholdWithAnUnknownButtonLetterEndsWithStatusOneAndTheKeysBack) {
    savekeys();
    mouseinit();
    std::int16_t status, count, col, row;
    EXPECT_EQ(exitcodeof([&] { mousehold('M', status, count, col, row); }), 1);
    EXPECT_EQ(ed.keysRedefined, 0);
    EXPECT_TRUE(keysgivenback(machine));
}

// The second argument selects the event, 0 for releases and 1 for presses. Each has its own count
// and the pixel position where it happened, so reading the release data first leaves the press
// data whole.
TEST_F(PointerTest, MousebuttonReadsPressOrReleaseDataOfOneButton) {
    mouseinit();
    machine.mouse.moveTo(40, 60);
    machine.mouse.press(MouseDriver::RIGHT);
    machine.mouse.moveTo(80, 90);
    machine.mouse.release(MouseDriver::RIGHT);
    std::int16_t status, count, x, y;
    mousebutton('R', 0, status, count, x, y);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 90);
    mousebutton('R', 1, status, count, x, y);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    mousebutton('L', 1, status, count, x, y);
    EXPECT_EQ(count, 0);
}

}  // namespace
