// The PC-9801 text VRAM: a code plane (segment A000h) and an attribute plane
// (segment A200h), 80 x 25 cells of 2 bytes each, row after row with no gap.
#pragma once
#include <cstdint>

struct TextScreen {
    static constexpr int COLS = 80;
    static constexpr int ROWS = 25;
    static constexpr int PLANE_BYTES = COLS * ROWS * 2;
    static constexpr std::uint8_t POWER_ON_ATTR = 0xE1;

    std::uint8_t codes[PLANE_BYTES];
    std::uint8_t attrs[PLANE_BYTES];

    // Every cell 20h 00h, attribute E1h (white, visible).
    void poweron();

    static constexpr int offset(int col, int row) { return (row * COLS + col) * 2; }
};
