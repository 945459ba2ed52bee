// Line mode: runs of the current character between a start and an end point,
// with a rubber-band preview.
#pragma once
#include <cstdint>

#include "core/state.h"
#include "modes/pen.h"

// The phase line mode is in: waiting for a start point, or for an end point
// after an end-point phase that neither confirmed nor cancelled.
enum LinePhase : int {
    LINE_START = 2,
    LINE_END = 3,
};

EditorMode linemode();
// DRAW_COMMIT writes after an undo snapshot of the lines between the two ends.
// The end-point phase; LINE_START after a confirm or a cancel, LINE_END otherwise.
LinePhase lineend(std::int16_t x0, std::int16_t y0);
void drawline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t first,
              std::uint8_t second, std::uint8_t attr, DrawTarget target);
