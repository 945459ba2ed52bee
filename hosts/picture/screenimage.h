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

// Pixels of colour numbers, row after row, all black at first.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

struct ScreenImage : Image {
    static constexpr int WIDTH = GraphicsPlane::WIDTH, HEIGHT = GraphicsPlane::HEIGHT;
    ScreenImage() : Image(WIDTH, HEIGHT) {}
};

void renderscreen(const TextScreen &text, const GraphicsPlane &gfx, const ScreenFont &font, ScreenImage &image);

// One text cell at (col, row) of `image` in the attribute `attr`, as the
// screen draws it: the glyph's pixels in the attribute's colour (a reverse
// cell the others), the rest left as they are.
void drawcell(Image &image, int col, int row, const CellGlyph &glyph, std::uint8_t attr);

// Each pixel as a square of `factor` x `factor`, with no smoothing.
Image scaled(const Image &image, int factor);

}  // namespace picture
