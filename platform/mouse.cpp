/*
 * Keeps the pointer position, button word and event counters that the host changes through
 * moveTo(), press() and release(), and lets the program read them through call(). Each event
 * stores the position of that moment, so a later query reports where it happened even if the
 * pointer has moved on.
 */
#include "platform/mouse.h"

#include <algorithm>

namespace {

// The pointer moves over the 640 x 400 pixels of the screen.
constexpr int MAX_X = 639, MAX_Y = 399;
bool isbutton(int button) { return button >= 0 && button < MouseDriver::BUTTONS; }

template <class Counter>
void record(Counter &counter, int x, int y) {
    ++counter.count;
    counter.x = x;
    counter.y = y;
}

}  // namespace

MouseDriver::MouseDriver(MouseKind kind) : kind_(kind) {}

void MouseDriver::call(MouseRegs &regs) {
    if (kind_ == MouseKind::Absent) return;
    switch (regs.ax) {
    case 0:  // reset
        regs.ax = 0xFFFF;
        regs.bx = kind_ == MouseKind::ZeroButtons ? 0 : BUTTONS;
        // Only the counts are cleared; the stored event positions and the word of held buttons
        // survive a reset.
        for (int b = 0; b < BUTTONS; b++) presses_[b].count = releases_[b].count = 0;
        shown_ = false;
        x_ = 320;
        y_ = 200;
        break;
    case 1: shown_ = true; break;
    case 2: shown_ = false; break;
    case 3:  // state and position
        regs.bx = buttons_;
        regs.cx = static_cast<std::uint16_t>(x_);
        regs.dx = static_cast<std::uint16_t>(y_);
        break;
    case 4:  // set position; the registers hold signed numbers
        // Without the signed cast FFFFh would be 65535 and clamp to the right edge; as -1 it
        // clamps to 0.
        moveTo(static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx));
        break;
    case 5:    // press data
    case 6: {  // release data
        bool pressData = regs.ax == 5;
        regs.ax = buttons_;
        if (!isbutton(regs.bx)) {
            regs.bx = 0;
            break;
        }
        // After presses at (10, 20) and (30, 40), function 5 returns count 2 with 30, 40; asked
        // again, it returns count 0 with the same position.
        Counter &c = (pressData ? presses_ : releases_)[regs.bx];
        regs.bx = c.count;
        regs.cx = static_cast<std::uint16_t>(c.x);
        regs.dx = static_cast<std::uint16_t>(c.y);
        c.count = 0;
        break;
    }
    default: break;
    }
}

void MouseDriver::moveTo(int x, int y) {
    x_ = std::clamp(x, 0, MAX_X);
    y_ = std::clamp(y, 0, MAX_Y);
}

void MouseDriver::press(int button) {
    if (!isbutton(button)) return;
    buttons_ |= 1u << button;
    record(presses_[button], x_, y_);
}

void MouseDriver::release(int button) {
    if (!isbutton(button)) return;
    buttons_ &= ~(1u << button);
    record(releases_[button], x_, y_);
}
