#include "region/region.h"

#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "region/follow.h"
#include "screen/cells.h"
#include "screen/frame.h"

namespace {

// The rectangle from the start point to the cell it is shown for, highlighted.
struct Highlight final : FollowPreview {
    std::int16_t x1, y1;

    Highlight(std::int16_t x, std::int16_t y) : x1(x), y1(y) {}
    void show(std::int16_t x, std::int16_t y) override { markrect(x1, y1, x, y, ed.attrTextReverse); }
    void hide(std::int16_t x, std::int16_t y) override { markrect(x1, y1, x, y, ed.attrText); }
};

// The view does not scroll while the far corner is picked: away from the
// drawing area the rectangle stays as it was last seen, and the confirming
// click counts where it is, also when it came with the move there.
constexpr FollowRules FAR_CORNER = {regionZones, AWAY_KEEPS, true, END_PASS_FOLLOWED};

}  // namespace

PickResult pickrect(std::int16_t &x1, std::int16_t &y1, std::int16_t &x2, std::int16_t &y2) {
    dispmessage(MSG_PICK_START);
    std::int16_t x, y;
    if (!pickpoint(x, y, regionZones)) {
        x1 = x2 = x;
        y1 = y2 = y;
        return PICK_CANCELLED;
    }

    dispmessage(MSG_PICK_END);
    movecursor(x, y);
    Highlight rect(x, y);
    rect.show(x, y);
    dispcursor(CURSOR_OFF);
    FollowState follow = followfrom(x, y, x, y);
    followpointer(rect, FAR_CORNER, follow);

    x1 = x;
    y1 = y;
    x2 = follow.shownX;
    y2 = follow.shownY;
    follow.hide(rect);
    // Any number of left presses picks the rectangle.
    return follow.accept != 0 ? PICK_CHOSEN : PICK_CANCELLED;
}
