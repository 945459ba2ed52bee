// A picture of the emulated screen, pixel for pixel as the PC-9801 shows it:
// the shown graphics page, and over it the text plane, whose glyph pixels take
// the cell's colour while the others let the graphics through. A reverse cell
// is filled with its colour, its glyph cut out; a cell without the visible
// bit shows nothing. The mouse pointer and the console cursor are no part of
// the planes and are not drawn.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "hosts/picture/screenfont.h"
#include "platform/graphics.h"
#include "platform/textscreen.h"

namespace picture {

// A pixel holds a colour number as the text attributes count them: 0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
inline constexpr int COLOURS = 8;
struct Rgb {
    std::uint8_t r, g, b;
};
// The 8-colour digital palette: each gun fully on or off.
constexpr Rgb colourrgb(std::uint8_t colour) {
    return Rgb{std::uint8_t(colour & 1 ? 0xFF : 0), std::uint8_t(colour & 2 ? 0xFF : 0),
               std::uint8_t(colour & 4 ? 0xFF : 0)};
}

struct ScreenImage {
    static constexpr int WIDTH = GraphicsPlane::WIDTH, HEIGHT = GraphicsPlane::HEIGHT;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(WIDTH * HEIGHT);
    std::uint8_t at(int x, int y) const { return pixels[y * WIDTH + x]; }
};

void renderscreen(const TextScreen &text, const GraphicsPlane &gfx, const ScreenFont &font, ScreenImage &image);

}  // namespace picture
