/*
 * Gives the editor one pointer cell, whether it comes from the INT 33h mouse driver or from cursor
 * keys moving the console cursor. mouseinit has to run first, as it sets ed.mouseStatus, by which
 * the other functions choose their path. With a mouse the driver holds the position and cells are
 * worked out from its pixels; without one ed.cursorCol and ed.cursorRow hold it. dispcursor keeps
 * ed.cursorState and looks up what to show or hide. Reading a press count uses it up, so a click
 * reaches only the first reader.
 */
#include "input/pointer.h"

#include "core/ends.h"
#include "core/messages.h"
#include "core/state.h"
#include "input/pointercells.h"
#include "core/keys.h"
#include "platform/pc98.h"
#include "screen/cells.h"

namespace {

// INT 33h function numbers.
enum : std::uint16_t {
    MOUSE_RESET = 0,
    MOUSE_SHOW = 1,
    MOUSE_HIDE = 2,
    MOUSE_POSITION = 3,
    MOUSE_SETPOS = 4,
    MOUSE_PRESSES = 5,
    MOUSE_RELEASES = 6,
};

constexpr std::uint16_t MIDDLE_BUTTON = 2;
constexpr int MOUSE_MESSAGE_PAUSE = 30;
constexpr std::int16_t LAST_COL = 79, LAST_ROW = 24;

// The registers go in and come back in one struct, so callers read the results from the returned
// copy.
MouseRegs mousecall(std::uint16_t function, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    MouseRegs regs;
    regs.ax = function;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    int33(regs);
    return regs;
}

// The driver's button number of a button letter. Only the editor itself names
// buttons, so any other letter is a fault in the program: it ends here, the
// user's keys given back first.
std::uint16_t buttonnumber(char button) {
    switch (button) {
    case 'L':
    case 'l': return 0;
    case 'R':
    case 'r': return 1;
    // Nothing is returned after the switch, so this relies on abortprogram not coming back.
    default: abortprogram(1);
    }
}

// 27 is ESC; the sequence ending in h hides the console cursor, the one ending in l shows it.
void hidetextcursor() { conprintf("%c[>5h", 27); }
void showtextcursor() { conprintf("%c[>5l", 27); }

// What dispcursor does for one request in one state: each entry names the
// steps with and without a mouse.
enum CursorStep : std::uint8_t {
    STEP_NONE,
    STEP_POINTER_SHOW,     // mouse pointer on; without a mouse the console cursor shown
    STEP_POINTER_HIDE,     // mouse pointer off; without a mouse the console cursor hidden
    STEP_TEXT_SHOW,        // console cursor shown
    STEP_TEXT_HIDE,        // console cursor hidden
    STEP_POINTER_TO_TEXT,  // mouse: pointer off, then console cursor shown
    STEP_TEXT_TO_POINTER,  // mouse: console cursor hidden, then pointer on
};

// Rows: the state (OFF, POINTER, TEXT); columns: the request (OFF, POINTER,
// TEXT, SUSPEND, RESUME).
constexpr CursorStep CURSOR_STEPS[3][5] = {
    {STEP_NONE, STEP_POINTER_SHOW, STEP_TEXT_SHOW, STEP_NONE, STEP_NONE},
    {STEP_POINTER_HIDE, STEP_NONE, STEP_POINTER_TO_TEXT, STEP_POINTER_HIDE, STEP_POINTER_SHOW},
    {STEP_TEXT_HIDE, STEP_TEXT_TO_POINTER, STEP_NONE, STEP_TEXT_HIDE, STEP_TEXT_SHOW},
};

void runstep(CursorStep step) {
    bool mouse = mouseinuse();
    switch (step) {
    case STEP_NONE: break;
    case STEP_POINTER_SHOW:
        if (mouse)
            mouseshow(1);
        else
            showtextcursor();
        break;
    case STEP_POINTER_HIDE:
        if (mouse)
            mouseshow(0);
        else
            hidetextcursor();
        break;
    case STEP_TEXT_SHOW: showtextcursor(); break;
    case STEP_TEXT_HIDE: hidetextcursor(); break;
    case STEP_POINTER_TO_TEXT:
        // Without a mouse the console cursor already is the pointer.
        if (mouse) {
            // Pointer off first, so that the two cursors are not on the screen together.
            mouseshow(0);
            showtextcursor();
        }
        break;
    case STEP_TEXT_TO_POINTER:
        if (mouse) {
            hidetextcursor();
            mouseshow(1);
        }
        break;
    }
}

}  // namespace

MouseStatus mousereset() {
    MouseRegs regs = mousecall(MOUSE_RESET);
    // AX = 0 means no driver answered; a driver that answers with BX = 0 has no buttons.
    if (regs.ax == 0) return MOUSE_STATUS_NONE;
    return regs.bx == 0 ? MOUSE_STATUS_UNUSABLE : MOUSE_STATUS_IN_USE;
}

bool mouseinuse() { return ed.mouseStatus == MOUSE_STATUS_IN_USE; }

void mouseshow(int on) { mousecall(on == 1 ? MOUSE_SHOW : MOUSE_HIDE); }

void mouseread(std::int16_t &cancel, std::int16_t &accept, std::int16_t &x, std::int16_t &y) {
    MouseRegs position = mousecall(MOUSE_POSITION);
    x = static_cast<std::int16_t>(position.cx);
    y = static_cast<std::int16_t>(position.dx);
    // The query clears the driver's count, so each press is reported once. x and y are where the
    // pointer is now, not where it was pressed.
    accept = static_cast<std::int16_t>(mousecall(MOUSE_PRESSES, 0).bx);
    cancel = static_cast<std::int16_t>(mousecall(MOUSE_PRESSES, 1).bx);
}

void mousesetpos(std::int16_t x, std::int16_t y) {
    mousecall(MOUSE_SETPOS, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
}

void mousebutton(char button, int press, std::int16_t &status, std::int16_t &count, std::int16_t &x, std::int16_t &y) {
    // Any press value but 1 asks for releases. CX and DX are the pixel of the last such event, not
    // the current position.
    MouseRegs regs = mousecall(press == 1 ? MOUSE_PRESSES : MOUSE_RELEASES, buttonnumber(button));
    status = static_cast<std::int16_t>(regs.ax);
    count = static_cast<std::int16_t>(regs.bx);
    x = static_cast<std::int16_t>(regs.cx);
    y = static_cast<std::int16_t>(regs.dx);
}

std::int16_t middlepresses(std::int16_t &x, std::int16_t &y) {
    MouseRegs regs = mousecall(MOUSE_PRESSES, MIDDLE_BUTTON);
    x = static_cast<std::int16_t>(regs.cx);
    y = static_cast<std::int16_t>(regs.dx);
    return static_cast<std::int16_t>(regs.bx);
}

void dropclicks() {
    if (!mouseinuse()) return;
    std::int16_t status, count, x, y;
    // Only the clearing of the counts matters here; the values read are dropped, and release
    // counts stay.
    mousebutton('L', 1, status, count, x, y);
    mousebutton('R', 1, status, count, x, y);
    middlepresses(x, y);
}

void mousehold(char button, std::int16_t &status, std::int16_t &count, std::int16_t &col, std::int16_t &row) {
    MouseRegs presses = mousecall(MOUSE_PRESSES, buttonnumber(button));
    status = static_cast<std::int16_t>(presses.ax);
    count = static_cast<std::int16_t>(presses.bx);
    // The press query's own CX and DX would give the place of the last press; asking again lets
    // the cell follow a drag.
    MouseRegs position = mousecall(MOUSE_POSITION);
    col = pixelcol(static_cast<std::int16_t>(position.cx));
    row = pixelrow(static_cast<std::int16_t>(position.dx));
}

void mouseinit() {
    ed.mouseStatus = mousereset();
    if (ed.mouseStatus == MOUSE_STATUS_UNUSABLE) {
        conprintf("%s", MSG_MOUSE_UNUSABLE);
        waitloop(MOUSE_MESSAGE_PAUSE);
        abortprogram(MOUSE_STATUS_UNUSABLE);
    }
    if (ed.mouseStatus == MOUSE_STATUS_NONE) {
        conprintf("%s", MSG_MOUSE_MISSING);
        conprintf("%s", MSG_MOUSE_KEYS_ONLY);
        waitloop(MOUSE_MESSAGE_PAUSE);
    }
    // State and screen are set to match here, because dispcursor picks its steps from the recorded
    // state.
    ed.cursorState = CURSOR_OFF;
    hidetextcursor();
    pointerstartcell(ed.cursorCol, ed.cursorRow);
}

void pointerstartcell(std::int16_t &col, std::int16_t &row) {
    // A width of 80 and a status row of 24 give column 40, row 12.
    col = static_cast<std::int16_t>(ed.sheetWidth / 2);
    row = static_cast<std::int16_t>(ed.statusRow / 2);
}

void dispcursor(CursorRequest request) {
    // Both values index CURSOR_STEPS, so each is checked before the lookup.
    if (request < CURSOR_OFF || request > CURSOR_RESUME) return;
    if (ed.cursorState < CURSOR_OFF || ed.cursorState > CURSOR_TEXT)
        conprintf("status error!! in dispcursor\n");
    else
        runstep(CURSOR_STEPS[ed.cursorState][request]);
    // SUSPEND and RESUME are not recorded: in state TEXT, SUSPEND hides the console cursor, the
    // state stays TEXT, and RESUME therefore shows it again.
    if (request <= CURSOR_TEXT) ed.cursorState = request;
}

void getcursor(std::int16_t &col, std::int16_t &row) {
    col = ed.cursorCol;
    row = ed.cursorRow;
    if (mouseinuse()) {
        std::int16_t cancel, accept;
        // This is a full poll: it uses up press counts and possibly a waiting key, and the cancel
        // or accept found is dropped. pointercell avoids that.
        pollcursor(cancel, accept, col, row);
    }
}

void pointercell(std::int16_t &col, std::int16_t &row) {
    col = ed.cursorCol;
    row = ed.cursorRow;
    if (!mouseinuse()) return;
    MouseRegs position = mousecall(MOUSE_POSITION);
    col = pixelcol(static_cast<std::int16_t>(position.cx));
    row = pixelrow(static_cast<std::int16_t>(position.dx));
}

void movecursor(std::int16_t col, std::int16_t row) {
    if (mouseinuse()) {
        // The centre of the cell is used; ed.cursorCol and ed.cursorRow are left for the next poll
        // to set.
        mousesetpos(static_cast<std::int16_t>(cellcentrex(col)), static_cast<std::int16_t>(cellcentrey(row)));
        return;
    }
    consolegoto(col, row);
    ed.cursorCol = col;
    ed.cursorRow = row;
}

int pollcursor(std::int16_t &cancel, std::int16_t &accept, std::int16_t &col, std::int16_t &row) {
    cancel = 0;
    accept = 0;
    if (mouseinuse()) {
        std::int16_t x, y;
        mouseread(cancel, accept, x, y);
        col = pixelcol(x);
        row = pixelrow(y);
    }
    // A press leaves the waiting key queued for a later poll. A key that is neither Enter, Esc nor
    // a cursor key is taken and ignored.
    if (cancel == 0 && accept == 0 && dos_keywaiting()) {
        std::uint8_t key = dos_getkey();
        if (key == KEY_ENTER)
            accept = 1;
        else if (key == KEY_ESC)
            cancel = 1;
        else if (cursorstep(key, col, row, LAST_COL, LAST_ROW))
            movecursor(col, row);
    }
    ed.cursorCol = col;
    ed.cursorRow = row;
    return cancel != 0 || accept != 0;
}

void pointeroffstatus() {
    std::int16_t col, row;
    getcursor(col, row);
    // With the status row at 24, rows 23 and 24 both become 22; higher rows are kept.
    if (row > ed.statusRow - 2) row = static_cast<std::int16_t>(ed.statusRow - 2);
    movecursor(col, row);
}
