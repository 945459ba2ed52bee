/*
 * Drives the simulated mouse driver from both sides: `call` issues the numbered functions a
 * program would request through registers, while `moveTo`, `press` and `release` play the hand on
 * the mouse. The function number goes in AX, and answers come back in the same registers. The
 * functions used are reset (0), show (1), hide (2), state (3), set position (4), press count (5)
 * and release count (6). Tests build their own drivers, so nothing carries over between them.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

namespace {

// Returns the registers after the call, so a register the driver leaves alone comes back holding
// the argument.
MouseRegs call(MouseDriver &mouse, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    MouseRegs regs{ax, bx, cx, dx};
    mouse.call(regs);
    return regs;
}

// The calls before the reset leave something to undo: a shown pointer, a position off the centre
// and a pending event for each of the three buttons. Both kinds answer 0xFFFF in AX, so only BX
// tells a driver with no buttons from one with three.
TEST(MouseTest, ResetReportsTheButtonsHidesAndCentres) {
    struct Case {
        MouseKind kind;
        std::uint16_t ax, bx;
    } cases[] = {{MouseKind::Present, 0xFFFF, 3}, {MouseKind::ZeroButtons, 0xFFFF, 0}};
    for (const Case &c : cases) {
        MouseDriver mouse(c.kind);
        call(mouse, 1);
        mouse.moveTo(10, 10);
        mouse.press(MouseDriver::LEFT);
        mouse.release(MouseDriver::RIGHT);
        mouse.press(MouseDriver::MIDDLE);
        MouseRegs r = call(mouse, 0);
        EXPECT_EQ(r.ax, c.ax);
        EXPECT_EQ(r.bx, c.bx);
        EXPECT_FALSE(mouse.shown());
        EXPECT_EQ(mouse.x(), 320);
        EXPECT_EQ(mouse.y(), 200);
        EXPECT_EQ(call(mouse, 5, MouseDriver::LEFT).bx, 0);
        EXPECT_EQ(call(mouse, 6, MouseDriver::RIGHT).bx, 0);
        EXPECT_EQ(call(mouse, 5, MouseDriver::MIDDLE).bx, 0);
    }
}

TEST(MouseTest, AbsentDriverChangesNothing) {
    MouseDriver mouse(MouseKind::Absent);
    EXPECT_EQ(call(mouse, 0).ax, 0);
    EXPECT_EQ(call(mouse, 0).bx, 0);
    call(mouse, 1);
    EXPECT_FALSE(mouse.shown());
    call(mouse, 4, 0, 5, 6);
    EXPECT_EQ(mouse.x(), 320);
    mouse.press(MouseDriver::LEFT);
    // The 7 and 8 are markers: finding them unchanged shows that the driver wrote no position.
    MouseRegs r = call(mouse, 5, 0, 7, 8);
    EXPECT_EQ(r.ax, 5);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, 7);
    EXPECT_EQ(r.dx, 8);
}

TEST(MouseTest, ShowAndHideSetTheFlag) {
    MouseDriver mouse;
    call(mouse, 1);
    EXPECT_TRUE(mouse.shown());
    call(mouse, 2);
    EXPECT_FALSE(mouse.shown());
}

// The state word adds one bit per held button, left 1 and right 2, so both together read 3. The
// count query at the end asks about the right button, yet its AX still carries the whole state
// word, here 1 for the left.
TEST(MouseTest, StateWordAndPosition) {
    MouseDriver mouse;
    mouse.moveTo(100, 50);
    EXPECT_EQ(call(mouse, 3).bx, 0);
    mouse.press(MouseDriver::RIGHT);
    EXPECT_EQ(call(mouse, 3).bx, 2);
    mouse.press(MouseDriver::LEFT);
    MouseRegs r = call(mouse, 3);
    EXPECT_EQ(r.bx, 3);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 50);
    mouse.release(MouseDriver::RIGHT);
    EXPECT_EQ(call(mouse, 3).bx, 1);
    EXPECT_EQ(call(mouse, 5, MouseDriver::RIGHT).ax, 1);
}

TEST(MouseTest, PositionsAreClampedToTheScreen) {
    struct Case {
        int x, y, cx, cy;
    } cases[] = {{-5, -1, 0, 0}, {700, 500, 639, 399}, {639, 399, 639, 399}, {0, 0, 0, 0}, {320, 1000, 320, 399}};
    for (const Case &c : cases) {
        MouseDriver set, moved;
        // A negative coordinate travels as an unsigned word, -5 as 0xFFFB, so the driver has to
        // read it as signed to clamp it to 0 and not to 639.
        call(set, 4, 0, static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y));
        moved.moveTo(c.x, c.y);
        for (MouseDriver *m : {&set, &moved}) {
            MouseRegs r = call(*m, 3);
            EXPECT_EQ(r.cx, c.cx) << c.x;
            EXPECT_EQ(r.dx, c.cy) << c.y;
        }
    }
}

TEST(MouseTest, CountsPerButtonAndKindClearOnlyTheOneQueried) {
    MouseDriver mouse;
    mouse.moveTo(10, 20);
    mouse.press(MouseDriver::LEFT);
    mouse.release(MouseDriver::LEFT);
    mouse.moveTo(30, 40);
    mouse.press(MouseDriver::LEFT);
    mouse.press(MouseDriver::RIGHT);
    mouse.moveTo(50, 60);
    mouse.release(MouseDriver::LEFT);

    // The left button went down at (10, 20) and again at (30, 40). The answer is two presses at
    // the place of the later one, not at the present position (50, 60).
    MouseRegs left = call(mouse, 5, MouseDriver::LEFT);
    EXPECT_EQ(left.ax, 2);  // right still down
    EXPECT_EQ(left.bx, 2);
    EXPECT_EQ(left.cx, 30);
    EXPECT_EQ(left.dx, 40);

    // The other button's presses and the same button's releases are untouched.
    MouseRegs right = call(mouse, 5, MouseDriver::RIGHT);
    EXPECT_EQ(right.bx, 1);
    EXPECT_EQ(right.cx, 30);
    MouseRegs released = call(mouse, 6, MouseDriver::LEFT);
    EXPECT_EQ(released.bx, 2);
    EXPECT_EQ(released.cx, 50);
    EXPECT_EQ(released.dx, 60);

    // A second query finds no new events but the position of the last one.
    mouse.moveTo(0, 0);
    left = call(mouse, 5, MouseDriver::LEFT);
    EXPECT_EQ(left.bx, 0);
    EXPECT_EQ(left.cx, 30);
    EXPECT_EQ(left.dx, 40);
    EXPECT_EQ(call(mouse, 6, MouseDriver::RIGHT).bx, 0);
}

TEST(MouseTest, TheMiddleButtonHasBit2AndCountsOfItsOwn) {
    MouseDriver mouse;
    mouse.moveTo(70, 80);
    mouse.press(MouseDriver::MIDDLE);
    EXPECT_EQ(call(mouse, 3).bx, 4);
    // The other two buttons are queried first, which must not use up the middle button's press.
    EXPECT_EQ(call(mouse, 5, MouseDriver::LEFT).bx, 0);
    EXPECT_EQ(call(mouse, 5, MouseDriver::RIGHT).bx, 0);
    MouseRegs r = call(mouse, 5, MouseDriver::MIDDLE);
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 70);
    EXPECT_EQ(r.dx, 80);
    mouse.release(MouseDriver::MIDDLE);
    EXPECT_EQ(call(mouse, 3).bx, 0);
    EXPECT_EQ(call(mouse, 6, MouseDriver::MIDDLE).bx, 1);
}

// A press of button 3 sets no state bit and is not counted.
TEST(MouseTest, UnknownButtonReportsNothing) {
    MouseDriver mouse;
    mouse.press(3);
    EXPECT_EQ(call(mouse, 3).bx, 0);
    MouseRegs r = call(mouse, 5, 3);
    EXPECT_EQ(r.bx, 0);
}

}  // namespace
