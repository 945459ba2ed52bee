#include "modes/linemode.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/menu.h"
#include "modes/dotmode.h"
#include "modes/tools.h"
#include "platform/pc98.h"
#include "region/follow.h"
#include "screen/cells.h"
#include "region/region.h"
#include "screen/frame.h"
#include "sheet/ruled.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"
#include "sheet/undo.h"

#include <algorithm>
#include <utility>

namespace {

// The drawing area reaches column 79; a run stays on the Sheet's columns, and a
// double-byte character keeps its right half on them too.
std::int16_t limitcolumn(std::int16_t x, bool doublebyte) {
    if (x >= ed.sheetWidth) x = ed.sheetWidth - 1;
    if (doublebyte && x == ed.sheetWidth - 1) x = ed.sheetWidth - 2;
    return x;
}

// The row (or column) of a run at one cell: the single-precision coefficients
// widened to double, truncated toward zero. The float rounding shows in the
// result (a slope of 0.7 is held as 0.69999999, which puts column 10 of the run
// (0,1)-(20,15) on row 7, not 8), so neither step may be made more exact.
std::int16_t evaluate(float slope, float offset, std::int16_t at) {
    double value = static_cast<double>(slope) * at + static_cast<double>(offset);
    return static_cast<std::int16_t>(value);
}

// A preview covers the rows between its two ends; redrawing them from the
// Sheet removes it.
void removeband(std::int16_t y0, std::int16_t y1) { redrawrows(std::min(y0, y1), std::max(y0, y1)); }

float quotient(std::int16_t numerator, std::int16_t denominator) {
    return static_cast<float>(numerator) / static_cast<float>(denominator);
}

struct RunPen {
    std::uint8_t first, second, attr;
    DrawTarget target;

    void put(std::int16_t x, std::int16_t y, unsigned outward) const {
        pendraw(first, second, attr, x, y, target, outward);
    }
};

}  // namespace

void drawline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t first,
              std::uint8_t second, std::uint8_t attr, DrawTarget target) {
    const bool doublebyte = isdoublebytecell(second);
    const RunPen pen{first, second, attr, target};
    x1 = limitcolumn(x1, doublebyte);
    x2 = limitcolumn(x2, doublebyte);

    const std::int16_t dx = x2 - x1, dy = y2 - y1;
    bool flat = false;
    float slope = 0.0f, offset = x1;
    if (dx != 0) {
        float m = quotient(dy, dx);
        if (m >= -1.0f && m <= 1.0f) {
            flat = true;
            slope = m;
            offset = quotient(static_cast<std::int16_t>(x2 * y1 - x1 * y2), dx);
        } else {
            slope = quotient(dx, dy);
            offset = quotient(static_cast<std::int16_t>(y2 * x1 - y1 * x2), dy);
        }
    }

    if (target == DRAW_COMMIT) undosave(y1 + ed.topLineOffset, y2 + ed.topLineOffset, UNDO_FIRST);
    // A committed run is one step; a preview writes no Sheet cell.
    SheetStep step;

    if (flat ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Calls put(x, y) for each cell of the run, from its left or top end.
    auto each = [&](auto put) {
        if (flat) {
            // A double-byte character covers the next column with its right
            // half, so on a flat stretch every second column is left out.
            bool covering = false;
            std::int16_t coveredRow = 0;
            for (std::int16_t x = x1; x <= x2; x++) {
                std::int16_t row = x == x1 ? y1 : x == x2 ? y2 : evaluate(slope, offset, x);
                if (doublebyte && covering && row == coveredRow) {
                    covering = false;
                    continue;
                }
                put(x, row);
                covering = true;
                coveredRow = row;
            }
        } else {
            for (std::int16_t y = y1; y <= y2; y++) put(y == y1 ? x1 : y == y2 ? x2 : evaluate(slope, offset, y), y);
        }
    };
    int cells = 0;
    each([&](std::int16_t, std::int16_t) { cells++; });
    // A ruled line's two ends reach no further than the run, so that where
    // they meet a ruled line they make a tee of it, not a cross.
    const unsigned startEnd = 1u << (flat ? ARM_LEFT : ARM_UP), finishEnd = 1u << (flat ? ARM_RIGHT : ARM_DOWN);
    int at = 0;
    each([&](std::int16_t x, std::int16_t y) {
        unsigned outward = 0;
        if (cells > 1 && at == 0) outward |= startEnd;
        if (cells > 1 && at == cells - 1) outward |= finishEnd;
        pen.put(x, y, outward);
        at++;
    });
}

namespace {

// The run from the start cell to the cell it is shown for, in the preview
// colour; it covers the rows between its two ends.
struct RunPreview final : FollowPreview {
    std::int16_t x0, y0;
    std::uint8_t first, second;

    RunPreview(std::int16_t x, std::int16_t y) : x0(x), y0(y), first(ed.currentChar[0]), second(ed.currentChar[1]) {}
    void show(std::int16_t x, std::int16_t y) override {
        drawline(x0, y0, x, y, first, second, ed.attrPreview, DRAW_PREVIEW);
    }
    void hide(std::int16_t, std::int16_t y) override { removeband(y0, y); }
};

// Off the drawing area the preview goes; the pointer shows throughout.
constexpr FollowRules END_POINT = {editZones, AWAY_CLEARS, true, END_PASS_NONE};

}  // namespace

LinePhase lineend(std::int16_t x0, std::int16_t y0) {
    LinePhase result = LINE_END;
    RunPreview run(x0, y0);
    run.show(x0, y0);

    dispcursor(CURSOR_POINTER);
    std::int16_t x, y;
    getcursor(x, y);
    movecursor(x, y);
    // Keys typed before the start point was given are dropped.
    if (dos_keywaiting()) dos_flushkeys();

    FollowState follow = followfrom(x, y, x0, y0);
    followpointer(run, END_POINT, follow);
    dispcursor(CURSOR_OFF);

    // A count of 2 or more is neither: the phase ends with the preview still
    // on screen.
    if (follow.confirmed()) {
        // The confirming poll may also have moved the pointer (a press at a
        // new cell comes with its move, a confirm may come from outside the
        // drawing area), so the band still shown belongs to the position
        // before and would stay beside the run.
        follow.hide(run);
        if (follow.inside) drawline(x0, y0, follow.x, follow.y, run.first, run.second, ed.attrText, DRAW_COMMIT);
        dispmessage(MSG_PICK_START);
        result = LINE_START;
    }
    if (follow.cancelled()) {
        redrawarea();
        dispmessage(MSG_PICK_START);
        result = LINE_START;
    }
    return result;
}

namespace {

void endpoint(ModeRun &run) {
    // An unfinished phase left its preview on screen: a new run starts from
    // the Sheet as it is.
    if (run.phase == LINE_END) redrawarea();
    dispmessage(MSG_PICK_END);
    movecursor(run.x, run.y);
    run.phase = lineend(run.x, run.y);
}

void cancel(ModeRun &run) {
    // After an unfinished end-point phase Esc only clears what it left.
    if (run.phase == LINE_START) {
        run.next = cmdmenu(MODE_LINE);
        dispmode(MSG_MODE_LINE);
        dispmessage(MSG_PICK_START);
    } else {
        run.phase = LINE_START;
    }
    redrawarea();
}

// A tool starts from the Sheet as it is, and line mode waits for a start point
// again after it.
template <void (*TOOL)()>
void linetool(ModeRun &run) {
    if (run.phase == LINE_END) redrawarea();
    run.phase = LINE_START;
    TOOL();
    dispmessage(MSG_PICK_START);
}

// KEY_NONE, 'T', 'D' and keys without a meaning here do nothing.
constexpr ModeKey LINE_KEYS[] = {
    {KEY_DRAW_AREA, endpoint},
    {'S', [](ModeRun &run) { run.next = MODE_DOT; }},
    {'C', [](ModeRun &run) { run.next = MODE_TEXT; }},
    // The phase survives the menu: an unfinished end-point phase is still one
    // after it.
    {'E',
     [](ModeRun &run) {
         run.next = cmdmenu(MODE_LINE);
         dispmode(MSG_MODE_LINE);
     }},
    {KEY_ESC, cancel},
    {'B', linetool<boxtool>},
    {'F', linetool<filltool>},
    {KEY_PASTE,
     [](ModeRun &run) {
         // What an unfinished phase left would stay beside the Block.
         if (run.phase == LINE_END) redrawarea();
         placepaste();
         dispmode(MSG_MODE_LINE);
         dispmessage(MSG_PICK_START);
         run.phase = LINE_START;
     }},
};

}  // namespace

EditorMode linemode() {
    dispmode(MSG_MODE_LINE);
    dispmessage(MSG_PICK_START);
    ModeRun run{0, 0, 0, MODE_LINE, LINE_START};
    getcursor(run.x, run.y);
    movecursor(run.x, run.y);
    dispcursor(CURSOR_POINTER);
    while (run.next == MODE_LINE) modekey(LINE_KEYS, run);
    // Nor does the next mode find a preview the Sheet does not hold.
    if (run.phase == LINE_END && run.next != MODE_QUIT) redrawarea();
    return run.next;
}
