// The PC-9801 text VRAM: a code plane (segment A000h) and an attribute plane
// (segment A200h), 80 x 25 cells of 2 bytes each, row after row with no gap.
#pragma once
#include <cstdint>

// A text cell covers 8 x 16 pixels of the 640 x 400 screen; the mouse driver
// reports pixels.
inline constexpr int CELL_WIDTH = 8, CELL_HEIGHT = 16;

constexpr int pixelcol(int x) { return x / CELL_WIDTH; }
constexpr int pixelrow(int y) { return y / CELL_HEIGHT; }
// The pixel at the middle of a cell, where a pointer put on the cell rests.
constexpr int cellcentrex(int col) { return col * CELL_WIDTH + CELL_WIDTH / 2; }
constexpr int cellcentrey(int row) { return row * CELL_HEIGHT + CELL_HEIGHT / 2; }

// The attribute byte: bit 0 clear hides the cell (secret), bit 2 swaps its
// colours; bits 5, 6, 7 are blue, red and green.
inline constexpr std::uint8_t ATTR_VISIBLE = 0x01, ATTR_REVERSE = 0x04;
inline constexpr std::uint8_t ATTR_BLUE = 0x20, ATTR_RED = 0x40, ATTR_GREEN = 0x80;

// Colour numbers 0..7 are red + 2 green + 4 blue: black, red, green, yellow,
// blue, magenta, cyan, white.
constexpr int attrcolour(std::uint8_t attr) {
    return (attr & ATTR_RED ? 1 : 0) | (attr & ATTR_GREEN ? 2 : 0) | (attr & ATTR_BLUE ? 4 : 0);
}
// The visible attribute of colour `colour`.
constexpr std::uint8_t colourattr(int colour) {
    return static_cast<std::uint8_t>(ATTR_VISIBLE | (colour & 1 ? ATTR_RED : 0) | (colour & 2 ? ATTR_GREEN : 0) |
                                     (colour & 4 ? ATTR_BLUE : 0));
}

// What a cell of the code plane shows. A single-byte code has 00h as its
// second byte. A double-byte character takes two cells, both holding the
// first JIS byte less 20h, then the second JIS byte in the left cell and the
// same with bit 7 set in the right one.
enum class CodeKind : std::uint8_t {
    Single,  // `code` is the single-byte code
    Pair,    // the left cell of a whole double-byte character `jis`; the next cell is its right half
    Half,    // half of a double-byte character without its other half
};
struct CodeCell {
    CodeKind kind;
    std::uint8_t code;  // Single only
    std::uint16_t jis;  // Pair only
};

inline constexpr std::uint8_t RIGHT_HALF_BIT = 0x80;

// The JIS code a cell of a double-byte character names, from its two bytes,
// whichever half it is.
constexpr std::uint16_t halfjis(std::uint8_t code0, std::uint8_t code1) {
    return static_cast<std::uint16_t>(((code0 + 0x20) & 0xFF) << 8 | (code1 & ~RIGHT_HALF_BIT));
}

struct TextScreen {
    static constexpr int COLS = 80;
    static constexpr int ROWS = 25;
    static constexpr int PLANE_BYTES = COLS * ROWS * 2;
    static constexpr std::uint8_t POWER_ON_ATTR = 0xE1;

    std::uint8_t codes[PLANE_BYTES];
    std::uint8_t attrs[PLANE_BYTES];

    // Every cell 20h 00h, attribute E1h (white, visible).
    void powerOn();

    static constexpr int offset(int col, int row) { return (row * COLS + col) * 2; }

    // The cell at (col, row), read with the cell after it on the same row (a
    // character split over two rows is two halves). Read for every cell of
    // every row the terminal composes.
    CodeCell codeCell(int col, int row) const {
        const std::uint8_t *cell = codes + offset(col, row);
        if (cell[1] == 0) return {CodeKind::Single, cell[0], 0};
        bool leftHalf = !(cell[1] & RIGHT_HALF_BIT);
        if (leftHalf && col + 1 < COLS && cell[2] == cell[0] && cell[3] == (cell[1] | RIGHT_HALF_BIT))
            return {CodeKind::Pair, 0, halfjis(cell[0], cell[1])};
        return {CodeKind::Half, 0, 0};
    }
    std::uint8_t attrAt(int col, int row) const { return attrs[offset(col, row)]; }
};
