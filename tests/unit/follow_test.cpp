#include "editor_fixture.h"
#include "pointer_actions.h"

#include "input/pointer.h"
#include "input/zones.h"
#include "region/follow.h"

#include <string>
#include <vector>

namespace {

// A preview that writes down what the loop asks of it; the same request
// again at once (a preview shown again on each pass off the drawing area,
// however many passes the pointer rests there) is written once.
struct Recorder final : FollowPreview {
    std::string log, last;
    void show(std::int16_t x, std::int16_t y) override { note("show " + cell(x, y) + "; "); }
    void hide(std::int16_t x, std::int16_t y) override { note("hide " + cell(x, y) + "; "); }
    void note(const std::string &entry) {
        if (entry != last) log += entry;
        last = entry;
    }
    static std::string cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

class FollowTest : public EditorTest {
protected:
    FollowTest() {
        setzones();
        mouseinit();
    }
    PointerActions pointer{host};
};

TEST_F(FollowTest, WhatEachRuleDoesOffTheDrawingAreaAndAtTheEnd) {
    struct Case {
        const char *what;
        FollowRules rules;
        std::string log;
        int shownX, shownY;
        bool shown;
    };
    // From (5, 5): to (6, 5), onto the title row, back to (7, 5), then a click
    // at (8, 6) that comes with its move.
    const Case cases[] = {
        {"off the area the preview goes and comes back fresh",
         {regionZones, AWAY_CLEARS, true, END_PASS_NONE},
         "hide 5,5; show 6,5; show 7,5; ",
         7,
         5,
         true},
        {"off the area the preview stays, and the end moves it",
         {regionZones, AWAY_KEEPS, true, END_PASS_FOLLOWED},
         "hide 5,5; show 6,5; hide 6,5; show 7,5; hide 7,5; show 8,6; ",
         8,
         6,
         true},
        {"on the title row the view scrolls back",
         {regionZones, AWAY_SCROLLS, false, END_PASS_MARKED},
         "hide 5,5; show 6,5; show 7,5; ",
         7,
         5,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ed.topLineOffset = 3;
        movecursor(5, 5);
        pointer.move(6, 5);
        pointer.move(30, 0);
        pointer.move(7, 5);
        pointer.click(8, 6);
        Recorder preview;
        FollowState state = followfrom(5, 5, 5, 5);
        followpointer(preview, c.rules, state);
        EXPECT_EQ(preview.log, c.log);
        EXPECT_EQ(state.shown, c.shown);
        EXPECT_EQ(state.shownX, c.shownX);
        EXPECT_EQ(state.shownY, c.shownY);
        EXPECT_TRUE(state.confirmed());
        EXPECT_FALSE(state.cancelled());
        EXPECT_TRUE(state.inside);
        EXPECT_EQ(state.x, 8);
        EXPECT_EQ(state.y, 6);
        // Only resting on the title row with the scrolling rule moved the view
        // (back, a line each pass there).
        if (c.rules.away == AWAY_SCROLLS)
            EXPECT_LT(ed.topLineOffset, 3);
        else
            EXPECT_EQ(ed.topLineOffset, 3);
        EXPECT_TRUE(host.input.empty());
    }
}

TEST_F(FollowTest, PressCountsAndAnEndOffTheArea) {
    struct Case {
        const char *what;
        std::function<void()> end;
        bool confirmed, cancelled, inside;
    };
    const Case cases[] = {
        {"Enter", [this] { typeKeys("\r"); }, true, false, true},
        {"Esc", [this] { typeKeys("\x1b"); }, false, true, true},
        {"a right click", [this] { pointer.click(9, 9, MouseDriver::RIGHT); }, false, true, true},
        {"two clicks in one poll: neither", [this] { pointer.click(9, 9, MouseDriver::LEFT, 2); }, false, false, true},
        {"a click on the status row", [this] { pointer.click(9, 23); }, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        movecursor(5, 5);
        c.end();
        Recorder preview;
        FollowState state = followfrom(5, 5);
        followpointer(preview, {editZones, AWAY_CLEARS, true, END_PASS_NONE}, state);
        EXPECT_EQ(state.confirmed(), c.confirmed);
        EXPECT_EQ(state.cancelled(), c.cancelled);
        EXPECT_EQ(state.inside, c.inside);
        EXPECT_EQ(preview.log, "show 5,5; ") << "shown by the first pass; the ending poll is not tracked";
    }
}

}  // namespace
