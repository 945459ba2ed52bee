// The pointer: the mouse driver's pointer when a mouse is in use, otherwise the
// console's text cursor moved by the cursor keys. Detection at start-up, the
// display state, reading and moving the pointer cell, and the two polls.
#pragma once
#include <cstdint>

#include "core/state.h"

// INT 33h wrappers.
MouseStatus mousereset();
// The mouse driver is the pointer (MOUSE_STATUS_IN_USE); otherwise the keys move it.
bool mouseinuse();
void mouseshow(int on);
// Current position (pixels) and the press counts since the last query:
// left presses into `accept`, right presses into `cancel`.
void mouseread(std::int16_t &cancel, std::int16_t &accept, std::int16_t &x, std::int16_t &y);
void mousesetpos(std::int16_t x, std::int16_t y);
// Press (press = 1) or release (press = 0) data of button 'L'/'l' or 'R'/'r'.
void mousebutton(char button, int press, std::int16_t &status, std::int16_t &count, std::int16_t &x, std::int16_t &y);
// The buttons down, as mousebutton and mousehold give them in `status`.
enum ButtonState : std::int16_t {
    BUTTONS_NONE = 0,
    BUTTONS_LEFT = 1,  // the left one alone
    BUTTONS_RIGHT = 2,
    BUTTONS_BOTH = 3,
};

// The middle button's presses since the last query (INT 33h function 5 with
// BX = 2), and the pixel position of the last one. The Parts name only the
// left and right buttons by letter; the middle one is asked for on its own.
std::int16_t middlepresses(std::int16_t &x, std::int16_t &y);

// With a mouse in use, the presses of the buttons counted so far are read and
// forgotten: clicks made before a reader starts are not for it.
void dropclicks();
// One press query of the button, then the current position as a cell. A button
// letter other than L, l, R, r gives the keys back and ends with status 1.
void mousehold(char button, std::int16_t &status, std::int16_t &count, std::int16_t &col, std::int16_t &row);

// Detection and the initial pointer state; ends the program with status 9 for
// a driver that reports no buttons.
void mouseinit();
// The pointer taken down, shown, or the console cursor shown instead; SUSPEND
// and RESUME hide and show it again without changing the state.
void dispcursor(CursorRequest request);
// The cell the pointer starts on, the middle of the Sheet rows.
void pointerstartcell(std::int16_t &col, std::int16_t &row);
void getcursor(std::int16_t &col, std::int16_t &row);
// The cell the pointer is on now (the driver's position with a mouse in use),
// with no press count or key read on the way.
void pointercell(std::int16_t &col, std::int16_t &row);
void movecursor(std::int16_t col, std::int16_t row);
// The pointer off the status row, before the row is drawn again (it may not
// stay there): moved up to the row above the prompt row.
void pointeroffstatus();
// One non-blocking poll; 1 when cancel or accept is set. col/row are read and updated.
int pollcursor(std::int16_t &cancel, std::int16_t &accept, std::int16_t &col, std::int16_t &row);
