// How the drawing tools put a character: on the screen alone for a preview,
// or on the Sheet and the screen; a ruled line drawn over a ruled line joins
// it in both, so that the preview shows what the commit gives.
#pragma once
#include <cstdint>

// Where a tool puts its characters.
enum DrawTarget : std::uint8_t {
    DRAW_PREVIEW = 0,  // the screen cells only
    DRAW_COMMIT = 1,   // the Sheet and the screen
};

// The character (first, second) at the screen cell (x, y) of the drawing
// area, joined with a ruled line the Sheet holds there; the arms in
// `outward` (bits 1 << ARM_UP .. ARM_LEFT) are left out of such a join.
void pendraw(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y,
             DrawTarget target, unsigned outward = 0);
