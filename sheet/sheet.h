// The Sheet's writers on screen cells: each changes the Sheet through its model
// (sheetmodel.h) and redraws the cells the model reports changed; the redraw
// from the Sheet and scrolling.
// Coordinates are screen cells; screen row y shows Sheet line y + topLineOffset.
#pragma once
#include <cstdint>

// Where putsheetstr writes: the Sheet, the screen cells, both or neither.
enum PutMode : int {
    PUT_NONE = 0,
    PUT_SHEET = 1,
    PUT_SCREEN = 2,
    PUT_BOTH = 3,
};

// The cells the Sheet model reports changed, redrawn from the Sheet where they
// are shown; the record is emptied. Every writer here calls it; code that
// writes through the model itself calls it when the screen is to follow.
void showsheetchanges();
void putsheetcell(std::uint8_t code, std::uint8_t attr, std::int16_t x, std::int16_t y);
void putsheetkanji(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y);
// A palette cell or currentChar: putsheetkanji for a double-byte character,
// putsheetcell for a single byte.
void putsheetchar(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y);
void putsheetstr(const std::uint8_t *data, std::int16_t len, std::uint8_t attr, std::int16_t x, std::int16_t y,
                 PutMode mode);
void drawstr(const std::uint8_t *data, std::int16_t len, std::uint8_t attr, std::int16_t x, std::int16_t y);
void storestr(const std::uint8_t *data, std::int16_t len, std::int16_t x, std::int16_t y);
void redrawrows(std::int16_t first, std::int16_t last);
// KEY_SCROLL_DOWN moves the view forward one line, any other key back.
void scrollstep(std::uint8_t key);
// One step, repeated while the left button stays down on a scroll arrow.
void scrollview(std::uint8_t key);
