#include "sheet_fixture.h"

#include "input/pointer.h"
#include "input/zones.h"
#include "sheet/sheet.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace sheettest;

TEST_F(SheetTest, ScrollstepStaysWithinTheSheetAndAlwaysRedraws) {
    const auto label = [](int line) {
        std::string text = "L";
        text += std::to_string(line);
        return text;
    };
    struct Case {
        int width;
        int from;
        std::uint8_t key;
        int to;
    } cases[] = {
        {78, -1, KEY_SCROLL_UP, -1},
        {78, -1, KEY_SCROLL_DOWN, 0},
        {78, 28, KEY_SCROLL_DOWN, 28},
        {78, 27, KEY_SCROLL_DOWN, 28},
        {78, 28, 'x', 27},
        {40, 76, KEY_SCROLL_DOWN, 77},
        {40, 77, KEY_SCROLL_DOWN, 77},
        {40, 0, KEY_SCROLL_UP, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " from " << c.from << " key " << int(c.key));
        usewidth(c.width);
        std::memset(ed.sheet, 0x20, SHEET_BYTES);
        for (int line = 0; line < ed.sheetLines; line++) setline(line, label(line));
        ed.topLineOffset = static_cast<std::int16_t>(c.from);
        markrect(0, 1, 79, 22, OLD_ATTR);

        scrollstep(c.key);
        EXPECT_EQ(ed.topLineOffset, c.to);
        EXPECT_EQ(shownline(1), padded(label(c.to + 1)));
        EXPECT_EQ(shownline(22), padded(label(c.to + 22)));
        EXPECT_EQ(attrmask(1, c.width), std::string(c.width, 't'));
        // The ruler follows the view: beside the Sheet, every fifth line number.
        int row = 1;
        while ((row + c.to + 1) % 5 != 0) row++;
        EXPECT_EQ(code(c.width, row), std::to_string(row + c.to + 1)[0]) << "row " << row;
        EXPECT_EQ(attr(c.width, 1), ed.attrMenuReverse);
    }
}

// Held scrolling, with the pointer on the arrows of editZones.
class ScrollTest : public SheetTest {
protected:
    ScrollTest() { setzones(); }

    static constexpr int DOWN_X = 77 * 8, DOWN_Y = 23 * 16 + 8;  // the "↓" of the status row
    static constexpr int UP_X = 77 * 8, UP_Y = 8;                // the "↑" of the title row

    // The left button goes down at a pixel; the event reader has taken the
    // click and ended its pass, as it does before handing a scroll key over.
    void holdat(int x, int y) {
        machine.mouse.moveTo(x, y);
        machine.mouse.press(MouseDriver::LEFT);
        std::int16_t status, count, col, row;
        mousehold('L', status, count, col, row);
        machine.pollpass();
    }

    // At each idle point: note where the view stands, then do `then`.
    void atidle(std::function<void(Machine &)> then = nullptr) {
        host.input.push_back([this, then](Machine &m) {
            seen.push_back(ed.topLineOffset);
            if (then) then(m);
        });
    }
    static void release(Machine &m) { m.mouse.release(MouseDriver::LEFT); }

    std::vector<int> seen;
};

TEST_F(ScrollTest, HeldOnAnArrowTheViewMovesOneLinePerPass) {
    holdat(DOWN_X, DOWN_Y);
    atidle();
    atidle();
    atidle(release);
    scrollview(KEY_SCROLL_DOWN);
    // Every step, the first one too, is followed by an idle point before the
    // button is asked again: one line per pass, never two at once.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ed.topLineOffset, 2) << "no step after the release";
    EXPECT_EQ(host.pacedIdlePoints(), host.idlePoints()) << "every step changed the screen";
}

TEST_F(ScrollTest, SlidingOntoTheOtherArrowTurnsTheDirection) {
    ed.topLineOffset = 10;
    holdat(DOWN_X, DOWN_Y);
    atidle([](Machine &m) { m.mouse.moveTo(UP_X, UP_Y); });
    atidle();
    atidle(release);
    scrollview(KEY_SCROLL_DOWN);
    // The pass that saw the pointer move found something new, so it is no
    // idle point: two steps back before the next one.
    EXPECT_EQ(seen, (std::vector<int>{11, 9, 8}));
    EXPECT_EQ(ed.topLineOffset, 8);
}

TEST_F(ScrollTest, LeavingTheArrowsEndsTheRepeat) {
    ed.topLineOffset = 10;
    holdat(UP_X, UP_Y);
    atidle([](Machine &m) { m.mouse.moveTo(320, 200); });  // the drawing area
    scrollview(KEY_SCROLL_UP);
    EXPECT_EQ(seen, (std::vector<int>{9}));
    EXPECT_EQ(ed.topLineOffset, 9);
}

TEST_F(ScrollTest, OneStepOnlyWhenTheButtonIsNotHeldOnAnArrow) {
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
        // The event reader found the key and ended its pass. With the button
        // not held on an arrow the step is no pass of a repeat: no idle point,
        // so a key typed meanwhile waits for the next command.
        machine.noteProgress();
        machine.pollpass();
        int idleBefore = host.idlePoints();
        atidle();
        scrollview(c.key);
        EXPECT_EQ(ed.topLineOffset, c.to);
        EXPECT_EQ(host.idlePoints(), idleBefore);
    }
}

}  // namespace
