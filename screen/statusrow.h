// The status row's layout in one table: for each place its label, the
// columns of its zone, its frame on the graphics plane; the palette cells'
// columns are those of the digit places.
#pragma once
#include <cstdint>

#include "core/messages.h"
#include "core/keys.h"

// A frame around a button, in pixels.
struct FrameRect {
    std::int16_t x1, y1, x2, y2;
};

// The frames of the status row span the pixel rows around row 23 (368..383).
inline constexpr std::int16_t STATUS_FRAME_TOP = 367, STATUS_FRAME_BOTTOM = 384;

struct StatusPlace {
    std::uint8_t key;       // the key of its zone; 0: no zone
    std::int16_t zoneCol1;  // the columns of the zone, inclusive
    std::int16_t zoneCol2;
    const char *label;  // written at labelCol (the digits until the palette covers them); nullptr: none
    std::int16_t labelCol;
    std::int16_t frameX1;  // the frame's pixel columns; -1: no frame
    std::int16_t frameX2;
};

// In the order of the zones in the edit table and of the frames drawn.
inline constexpr StatusPlace STATUS_PLACES[] = {
    {'S', 2, 7, nullptr, 0, 12, 68},  // the mode name, written by dispmode
    {'C', 10, 13, MSG_STATUS_TEXT_BUTTON, 10, 76, 116},
    {'1', 15, 16, "1", 15, 116, 140},
    {'2', 18, 19, "2", 18, 140, 164},
    {'3', 21, 22, "3", 21, 164, 188},
    {'4', 24, 25, "4", 24, 188, 212},
    {'5', 27, 28, "5", 27, 212, 236},
    {'6', 30, 31, "6", 30, 236, 260},
    {'7', 33, 34, "7", 33, 260, 284},
    {'8', 36, 37, "8", 36, 284, 308},
    {'9', 39, 40, "9", 39, 308, 332},
    {'0', 42, 43, "0", 42, 332, 356},
    {'N', 45, 48, "Next", 45, 356, 396},
    {'P', 50, 53, "Prev", 50, 396, 436},
    {0, 56, 61, nullptr, 0, 444, 492},  // framed, blank but for a picked character (PICKED_COLUMN)
    {'U', 63, 66, "Undo", 63, 500, 544},
    {KEY_SCROLL_DOWN, 75, 79, MSG_STATUS_SCROLL_DOWN, 76, 592, 639},
    {'Q', 68, 72, nullptr, 0, -1, -1},  // the blank stretch right of Undo: redraw
};

// Where a current character picked from the Sheet shows when it is none of
// the page's cells: the middle of the framed blank place.
inline constexpr std::int16_t PICKED_COLUMN = 58;

// The first column of palette cell `cell` (0..9: the digits 1..9, 0).
constexpr std::int16_t palettecolumn(int cell) {
    const std::uint8_t digit = static_cast<std::uint8_t>(cell == 9 ? '0' : '1' + cell);
    for (const StatusPlace &place : STATUS_PLACES)
        if (place.key == digit) return place.zoneCol1;
    return -1;
}

// The places that have a zone.
constexpr int statuszones() {
    int n = 0;
    for (const StatusPlace &place : STATUS_PLACES) n += place.key != 0;
    return n;
}
