#include "region/follow.h"

#include "core/state.h"
#include "input/pointer.h"
#include "platform/pc98.h"
#include "sheet/sheet.h"

namespace {

bool isscroll(std::uint8_t key) { return key == KEY_SCROLL_DOWN || key == KEY_SCROLL_UP; }

// One pass's tracking of the pointer cell; `ending` for the pass of the
// ending poll, which leaves the screen alone off the drawing area.
void track(FollowPreview &preview, const FollowRules &rules, FollowState &s, bool ending) {
    const std::uint8_t key = zonekey(s.x, s.y, rules.zones);
    if (key == KEY_DRAW_AREA) {
        if (s.shown && s.x == s.shownX && s.y == s.shownY) return;
        s.hide(preview);
        preview.show(s.x, s.y);
        s.shown = true;
        s.shownX = s.x;
        s.shownY = s.y;
    } else if (ending) {
        return;
    } else if (rules.away == AWAY_SCROLLS && isscroll(key)) {
        // The whole view is drawn again: the preview comes back next pass.
        scrollview(key);
        s.shown = false;
    } else {
        redrawarea();
        if (rules.away == AWAY_KEEPS && s.shown)
            preview.show(s.shownX, s.shownY);
        else
            s.shown = false;
    }
}

}  // namespace

void redrawarea() { redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1)); }

void FollowState::hide(FollowPreview &preview) {
    if (shown) preview.hide(shownX, shownY);
    shown = false;
}

FollowState followfrom(std::int16_t x, std::int16_t y, std::int16_t shownX, std::int16_t shownY) {
    return FollowState{x, y, true, shownX, shownY};
}

FollowState followfrom(std::int16_t x, std::int16_t y) { return FollowState{x, y, false, x, y}; }

void followpointer(FollowPreview &preview, const FollowRules &rules, FollowState &s) {
    for (;;) {
        const bool ending = pollcursor(s.cancel, s.accept, s.x, s.y) == 1;
        if (ending && rules.endPass != END_PASS_FOLLOWED) {
            if (rules.endPass == END_PASS_MARKED) pollpass();
            break;
        }
        track(preview, rules, s, ending);
        if (rules.showPointer) dispcursor(CURSOR_POINTER);
        pollpass();
        if (ending) break;
    }
    s.inside = zonekey(s.x, s.y, rules.zones) == KEY_DRAW_AREA;
}

bool pickpoint(std::int16_t &x, std::int16_t &y, const HotZone *zones) {
    getcursor(x, y);
    for (;;) {
        // Without a mouse the console cursor is the pointer; a redraw or the
        // message left it elsewhere.
        movecursor(x, y);
        std::uint8_t key = getcommand(x, y, zones);
        switch (key) {
        case KEY_DRAW_AREA: return true;
        case KEY_SCROLL_DOWN:
        case KEY_SCROLL_UP: scrollview(key); break;
        case KEY_ESC: redrawarea(); return false;
        case 'Q': redrawarea(); break;
        default: break;
        }
    }
}
