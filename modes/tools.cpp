#include "modes/tools.h"

#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "modes/outline.h"
#include "modes/pen.h"
#include "region/follow.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
#include "sheet/undo.h"

#include <algorithm>

namespace {

// The box from its first corner to the cell it is shown for; it covers the
// rows between them.
struct BoxPreview final : FollowPreview {
    std::int16_t x0, y0;

    BoxPreview(std::int16_t x, std::int16_t y) : x0(x), y0(y) {}
    void draw(std::int16_t x, std::int16_t y, std::uint8_t attr, DrawTarget target) const {
        Outline outline;
        boxoutline(x0, y0, x, y, ed.currentChar[0], ed.currentChar[1], ed.sheetWidth, outline);
        for (int i = 0; i < outline.count; i++) {
            const OutlineCell &c = outline.cells[i];
            pendraw(c.first, c.second, attr, c.x, c.y, target);
        }
    }
    void show(std::int16_t x, std::int16_t y) override { draw(x, y, ed.attrPreview, DRAW_PREVIEW); }
    void hide(std::int16_t, std::int16_t y) override { redrawrows(std::min(y0, y), std::max(y0, y)); }
};

// As the far corner of a cut: off the drawing area the box stays as last
// seen, and the confirming click counts where it is.
constexpr FollowRules FAR_CORNER = {regionZones, AWAY_KEEPS, true, END_PASS_FOLLOWED};

}  // namespace

void boxtool() {
    dispmessage(MSG_PICK_START);
    std::int16_t x, y;
    if (!pickpoint(x, y, regionZones)) return;
    dispmessage(MSG_PICK_END);
    movecursor(x, y);
    BoxPreview box(x, y);
    box.show(x, y);
    FollowState follow = followfrom(x, y, x, y);
    followpointer(box, FAR_CORNER, follow);
    const std::int16_t x2 = follow.shownX, y2 = follow.shownY;
    follow.hide(box);
    if (follow.confirmed()) {
        // The Parts' U takes back a box as it takes back a line run.
        undosave(y + ed.topLineOffset, y2 + ed.topLineOffset, UNDO_FIRST);
        box.draw(x2, y2, ed.attrText, DRAW_COMMIT);
    } else if (follow.cancelled()) {
        redrawarea();
    }
}
