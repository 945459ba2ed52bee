#include "modes/tools.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "modes/outline.h"
#include "modes/pen.h"
#include "region/follow.h"
#include "screen/frame.h"
#include "sheet/fill.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"
#include "sheet/undo.h"

#include <algorithm>
#include <cstring>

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

// The line `line` as the fill leaves it, into `out`; false when the fill
// changes nothing on it.
bool filledsheetline(const FillArea &area, int line, std::uint8_t *out) {
    const int width = ed.sheetWidth;
    const std::uint8_t *bytes = ed.sheet + line * width;
    filledline(bytes, area.marks + line * width, width, ed.currentChar[0], ed.currentChar[1], out);
    return std::memcmp(bytes, out, width) != 0;
}

// Calls `run(first, last)` for each run of marked columns of `marks`.
template <class Run>
void eachrun(const std::uint8_t *marks, int width, Run run) {
    for (int col = 0; col < width; col++) {
        if (!marks[col]) continue;
        int last = col;
        while (last + 1 < width && marks[last + 1]) last++;
        run(col, last);
        col = last;
    }
}

// The area under the pointer filled with the current character in the
// preview colour, on the rows shown.
struct FillPreview final : FollowPreview {
    FillArea area;
    std::int16_t firstRow = 0, lastRow = -1;  // the rows it covers

    void show(std::int16_t x, std::int16_t y) override {
        fillarea(ed.sheet, ed.sheetWidth, ed.sheetLines, y + ed.topLineOffset, x, area);
        firstRow = ed.statusRow;
        lastRow = -1;
        std::uint8_t filled[80];
        for (std::int16_t row = 1; row < ed.statusRow; row++) {
            const int line = row + ed.topLineOffset;
            if (line >= ed.sheetLines) break;
            if (!filledsheetline(area, line, filled)) continue;
            eachrun(area.marks + line * ed.sheetWidth, ed.sheetWidth, [&](int first, int last) {
                drawstr(filled + first, static_cast<std::int16_t>(last - first + 1), ed.attrPreview,
                        static_cast<std::int16_t>(first), row);
            });
            firstRow = std::min(firstRow, row);
            lastRow = row;
        }
    }
    void hide(std::int16_t, std::int16_t) override { redrawrows(firstRow, lastRow); }
};

// The fill at the screen cell (x, y) into the Sheet and onto the screen, one
// step of the history.
void fill(std::int16_t x, std::int16_t y) {
    static FillArea area;
    fillarea(ed.sheet, ed.sheetWidth, ed.sheetLines, y + ed.topLineOffset, x, area);
    int first = -1, last = -1;
    std::uint8_t filled[80];
    for (int line = 0; line < ed.sheetLines; line++) {
        if (!filledsheetline(area, line, filled)) continue;
        if (first < 0) first = line;
        last = line;
    }
    if (first < 0) return;
    {
        SheetStep step;
        // The Parts' U holds at most 25 lines: a larger fill ends its undo as
        // a dot placement does.
        if (last - first < 25)
            undosave(static_cast<std::int16_t>(first), static_cast<std::int16_t>(last), UNDO_FIRST);
        else
            undoclear();
        for (int line = first; line <= last; line++) {
            if (!filledsheetline(area, line, filled)) continue;
            // Whole characters over whole cells: nothing to repair, and each
            // raises the extent to its cell.
            eachrun(area.marks + line * ed.sheetWidth, ed.sheetWidth, [&](int from, int to) {
                for (int col = from; col <= to;) {
                    const bool pair = kanjitype(filled[col], BYTE_SINGLE) == BYTE_LEAD && col < to;
                    sheetputchar(line, col, filled[col], pair ? filled[col + 1] : 0x20);
                    col += pair ? 2 : 1;
                }
            });
        }
    }
    showsheetchanges();
}

// As the far corner of a cut: off the drawing area the box stays as last
// seen, and the confirming click counts where it is.
constexpr FollowRules FAR_CORNER = {regionZones, AWAY_KEEPS, true, END_PASS_FOLLOWED};
// Resting on the title row or below the drawing area scrolls the view under
// the pointer, as for a Block; the area of the pointer's new cell shows.
constexpr FollowRules FILL_POINT = {regionZones, AWAY_SCROLLS, true, END_PASS_NONE};

}  // namespace

void filltool() {
    dispmessage(MSG_PICK_POSITION);
    std::int16_t x, y;
    getcursor(x, y);
    // F pressed with the pointer on the status row (just after choosing a
    // character) or the title row would start the fill resting on a scroll
    // zone, and the view would run away by itself.
    y = std::clamp<std::int16_t>(y, 1, static_cast<std::int16_t>(ed.statusRow - 1));
    movecursor(x, y);
    static FillPreview preview;
    FollowState follow = followfrom(x, y);
    followpointer(preview, FILL_POINT, follow);
    follow.hide(preview);
    if (follow.confirmed() && follow.inside) fill(follow.x, follow.y);
    if (follow.cancelled()) redrawarea();
}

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
        // One step of the history; the Parts' U takes back a box as it takes
        // back a line run.
        SheetStep step;
        undosave(y + ed.topLineOffset, y2 + ed.topLineOffset, UNDO_FIRST);
        box.draw(x2, y2, ed.attrText, DRAW_COMMIT);
    } else if (follow.cancelled()) {
        redrawarea();
    }
}
