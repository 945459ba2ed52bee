#include "region/region.h"

#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "screen/cells.h"
#include "screen/frame.h"

namespace {

void redrawarea() { redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1)); }

// The start point: a click or Enter in the drawing area. The view may scroll
// meanwhile. False when the user cancels.
bool pickstart(std::int16_t &x, std::int16_t &y) {
    getcursor(x, y);
    for (;;) {
        // Without a mouse the console cursor is the pointer; a redraw or the
        // message left it elsewhere.
        movecursor(x, y);
        std::uint8_t key = getcommand(x, y, regionZones);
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

struct Highlight {
    std::int16_t x1, y1, x2, y2;

    void show(std::uint8_t attr) const { markrect(x1, y1, x2, y2, attr); }
    // The far corner follows a cell of the drawing area.
    void follow(std::int16_t x, std::int16_t y) {
        if (x == x2 && y == y2) return;
        show(ed.attrText);
        x2 = x;
        y2 = y;
        show(ed.attrTextReverse);
    }
};

}  // namespace

PickResult pickrect(std::int16_t &x1, std::int16_t &y1, std::int16_t &x2, std::int16_t &y2) {
    dispmessage(MSG_PICK_START);
    std::int16_t x, y;
    if (!pickstart(x, y)) {
        x1 = x2 = x;
        y1 = y2 = y;
        return PICK_CANCELLED;
    }

    dispmessage(MSG_PICK_END);
    movecursor(x, y);
    Highlight rect{x, y, x, y};
    std::int16_t cx = x, cy = y;
    rect.show(ed.attrTextReverse);
    dispcursor(CURSOR_OFF);

    // The view does not scroll in this phase: away from the drawing area the
    // rectangle stays as it was last seen.
    std::int16_t cancel, accept;
    int reported;
    do {
        reported = pollcursor(cancel, accept, cx, cy);
        if (zonekey(cx, cy, regionZones) == KEY_DRAW_AREA) {
            // The confirming click counts where it is, also when it came
            // with the move there.
            rect.follow(cx, cy);
        } else if (reported == 0) {
            redrawarea();
            rect.show(ed.attrTextReverse);
        }
        dispcursor(CURSOR_POINTER);
        pollpass();
    } while (reported == 0);

    rect.show(ed.attrText);
    x1 = rect.x1;
    y1 = rect.y1;
    x2 = rect.x2;
    y2 = rect.y2;
    return accept != 0 ? PICK_CHOSEN : PICK_CANCELLED;
}
