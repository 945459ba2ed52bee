#include "region/region.h"

#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "region/follow.h"
#include "screen/frame.h"
#include "sheet/sheetmodel.h"

#include <algorithm>

namespace {

// The preview shown at (x, y) covers rows y .. y + rows - 1; redrawing them
// from the Sheet removes it.
void removepreview(BlockShape shape, std::int16_t y) { redrawrows(y, static_cast<std::int16_t>(y + shape.rows)); }

// One step: the placement, and the extent it raises.
void place(const std::uint8_t *data, BlockShape shape, std::int16_t x, std::int16_t y, UndoSlot slot) {
    const std::int16_t first = static_cast<std::int16_t>(y + ed.topLineOffset);
    const std::int16_t last = static_cast<std::int16_t>(std::min(first + shape.rows - 1, ed.sheetLines - 1));
    // A pasted Block may cover more lines than a snapshot holds: U cannot
    // take that placement back, as it cannot take back a dot.
    if (last - first < UNDO_ROWS)
        undosave(first, last, slot);
    else
        undoclear();
    removepreview(shape, y);
    sheetputblock(first, x, data, shape.rows, shape.cols);
    showsheetchanges();
}

// The Block shown in the preview colour with its first cell at the pointer.
struct BlockPreview final : FollowPreview {
    const std::uint8_t *data;
    BlockShape shape;

    BlockPreview(const std::uint8_t *d, BlockShape s) : data(d), shape(s) {}
    void show(std::int16_t x, std::int16_t y) override { putblock(data, shape, ed.attrPreview, x, y, PUT_SCREEN); }
    void hide(std::int16_t, std::int16_t y) override { removepreview(shape, y); }
};

// Resting on the title row or below the drawing area scrolls; the pointer
// stays hidden behind the Block. The ending pass is marked as one, so what
// it read counts as seen before the Block is placed.
constexpr FollowRules PLACEMENT = {regionZones, AWAY_SCROLLS, false, END_PASS_MARKED};

}  // namespace

void placeblock(const std::uint8_t *data, BlockShape shape, std::int16_t x, std::int16_t y, UndoSlot slot) {
    dispmessage(MSG_PICK_POSITION);
    movecursor(x, y);
    BlockPreview preview(data, shape);
    preview.show(x, y);
    dispcursor(CURSOR_OFF);
    // A click given to the text prompt, which takes none, must not place the
    // Block before the user has seen where it goes.
    dropclicks();

    FollowState follow = followfrom(x, y, x, y);
    followpointer(preview, PLACEMENT, follow);

    if (follow.confirmed()) {
        if (follow.inside) {
            // The confirming click may come with a move: the preview still
            // shown belongs to the cell before.
            follow.hide(preview);
            place(data, shape, follow.x, follow.y, slot);
        } else {
            redrawarea();
        }
    }
    if (follow.cancelled()) redrawarea();
    dispcursor(CURSOR_POINTER);
}

void placeclipboard() {
    if (ed.clipRows <= 0) return;
    std::int16_t x, y;
    getcursor(x, y);
    // Low on the screen the preview starts high enough for the Block to show,
    // as far as the screen has room for it: from the first row of the drawing
    // area at most, as on the title row the pointer would scroll the view.
    if (y >= ed.statusRow - 3) y = static_cast<std::int16_t>(std::max(1, ed.statusRow - 1 - ed.clipRows));
    placeblock(ed.clipBuffer, clipshape(), x, y, UNDO_FIRST);
}
