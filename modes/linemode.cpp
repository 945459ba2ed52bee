#include "modes/linemode.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/menu.h"
#include "modes/dotmode.h"
#include "platform/pc98.h"
#include "screen/cells.h"
#include "region/region.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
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

    void put(std::int16_t x, std::int16_t y) const {
        if (target == DRAW_COMMIT)
            putsheetchar(first, second, attr, x, y);
        else
            putcharcell(first, second, attr, x, y);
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

    if (flat) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // A double-byte character covers the next column with its right half,
        // so on a flat stretch every second column is left out.
        bool covering = false;
        std::int16_t coveredRow = 0;
        for (std::int16_t x = x1; x <= x2; x++) {
            std::int16_t row = x == x1 ? y1 : x == x2 ? y2 : evaluate(slope, offset, x);
            if (doublebyte && covering && row == coveredRow) {
                covering = false;
                continue;
            }
            pen.put(x, row);
            covering = true;
            coveredRow = row;
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        for (std::int16_t y = y1; y <= y2; y++) {
            std::int16_t col = y == y1 ? x1 : y == y2 ? x2 : evaluate(slope, offset, y);
            pen.put(col, y);
        }
    }
}

LinePhase lineend(std::int16_t x0, std::int16_t y0) {
    LinePhase result = LINE_END;
    const std::uint8_t first = ed.currentChar[0], second = ed.currentChar[1];
    // The far end of the preview on screen.
    std::int16_t px = x0, py = y0;
    drawline(x0, y0, x0, y0, first, second, ed.attrPreview, DRAW_PREVIEW);

    dispcursor(CURSOR_POINTER);
    std::int16_t x, y;
    getcursor(x, y);
    movecursor(x, y);
    // Keys typed before the start point was given are dropped.
    if (dos_keywaiting()) dos_flushkeys();

    std::int16_t cancel, accept;
    while (pollcursor(cancel, accept, x, y) != 1) {
        if (zonekey(x, y, editZones) == KEY_DRAW_AREA) {
            if (x != px || y != py) {
                removeband(y0, py);
                drawline(x0, y0, x, y, first, second, ed.attrPreview, DRAW_PREVIEW);
                px = x;
                py = y;
            }
        } else {
            // (0, 0) lies on the title row, so coming back into the drawing
            // area always draws a fresh preview.
            px = 0;
            py = 0;
            redrawrows(1, ed.statusRow - 1);
        }
        dispcursor(CURSOR_POINTER);
        pollpass();
    }
    dispcursor(CURSOR_OFF);

    // A count of 2 or more (two clicks between two polls) is neither a confirm
    // nor a cancel: the phase ends with the preview still on screen.
    if (accept == 1) {
        // The confirming poll may also have moved the pointer (a press at a
        // new cell comes with its move, a confirm may come from outside the
        // drawing area), so the band still shown belongs to the position
        // before and would stay beside the run.
        if (zonekey(px, py, editZones) == KEY_DRAW_AREA) removeband(y0, py);
        if (zonekey(x, y, editZones) == KEY_DRAW_AREA) drawline(x0, y0, x, y, first, second, ed.attrText, DRAW_COMMIT);
        dispmessage(MSG_PICK_START);
        result = LINE_START;
    }
    if (cancel == 1) {
        redrawrows(1, ed.statusRow - 1);
        dispmessage(MSG_PICK_START);
        result = LINE_START;
    }
    return result;
}

EditorMode linemode() {
    LinePhase phase = LINE_START;
    EditorMode next = MODE_LINE;
    dispmode(MSG_MODE_LINE);
    dispmessage(MSG_PICK_START);
    std::int16_t x, y;
    getcursor(x, y);
    movecursor(x, y);
    dispcursor(CURSOR_POINTER);

    while (next == MODE_LINE) {
        switch (modekey(x, y)) {
        case KEY_DRAW_AREA:
            // An unfinished phase left its preview on screen: a new run starts
            // from the Sheet as it is.
            if (phase == LINE_END) redrawrows(1, ed.statusRow - 1);
            dispmessage(MSG_PICK_END);
            movecursor(x, y);
            phase = lineend(x, y);
            break;
        case 'S': next = MODE_DOT; break;
        case 'C': next = MODE_TEXT; break;
        case 'E':
            // The phase survives the menu: an unfinished end-point phase is
            // still one after it.
            next = cmdmenu(MODE_LINE);
            dispmode(MSG_MODE_LINE);
            break;
        case KEY_ESC:
            // After an unfinished end-point phase Esc only clears what it left.
            if (phase == LINE_START) {
                next = cmdmenu(MODE_LINE);
                dispmode(MSG_MODE_LINE);
                dispmessage(MSG_PICK_START);
            } else {
                phase = LINE_START;
            }
            redrawrows(1, ed.statusRow - 1);
            break;
        case KEY_PASTE:
            // What an unfinished phase left would stay beside the Block.
            if (phase == LINE_END) redrawrows(1, ed.statusRow - 1);
            placepaste();
            dispmode(MSG_MODE_LINE);
            dispmessage(MSG_PICK_START);
            phase = LINE_START;
            break;
        default:
            // A shared command done (0), KEY_NONE, 'T', 'D' and keys without a
            // meaning here.
            break;
        }
    }
    // Nor does the next mode find a preview the Sheet does not hold.
    if (phase == LINE_END && next != MODE_QUIT) redrawrows(1, ed.statusRow - 1);
    return next;
}
