#include "hosts/picture/screenimage.h"

namespace picture {
namespace {

// A code cell as the display hardware reads it: byte 1 zero for a single-byte
// character; otherwise the JIS row less 20h and the JIS cell, bit 7 choosing
// the right half. Each cell shows its own half, whatever its neighbour holds.
const CellGlyph &cellglyph(const ScreenFont &font, std::uint8_t code0, std::uint8_t code1) {
    if (code1 == 0) return font.single(code0);
    return font.kanjihalf(halfjis(code0, code1), (code1 & RIGHT_HALF_BIT) != 0);
}

}  // namespace

void renderscreen(const TextScreen &text, const GraphicsPlane &gfx, const ScreenFont &font, ScreenImage &image) {
    for (int y = 0; y < ScreenImage::HEIGHT; y++)
        for (int x = 0; x < ScreenImage::WIDTH; x++)
            image.pixels[y * ScreenImage::WIDTH + x] = std::uint8_t(gfxcolournumber(gfx.shownPixel(x, y)));

    for (int row = 0; row < TextScreen::ROWS; row++)
        for (int col = 0; col < TextScreen::COLS; col++) {
            int off = TextScreen::offset(col, row);
            std::uint8_t attr = text.attrs[off];
            if (attr & ATTR_VISIBLE)
                drawcell(image, col, row, cellglyph(font, text.codes[off], text.codes[off + 1]), attr);
        }
}

void drawcell(Image &image, int col, int row, const CellGlyph &glyph, std::uint8_t attr) {
    std::uint8_t colour = std::uint8_t(attrcolour(attr)), invert = attr & ATTR_REVERSE ? 0xFF : 0;
    std::uint8_t *cell =
        &image.pixels[std::size_t(row * CELL_HEIGHT) * std::size_t(image.width) + std::size_t(col * CELL_WIDTH)];
    for (int y = 0; y < CELL_HEIGHT; y++, cell += image.width) {
        std::uint8_t lit = glyph[y] ^ invert;
        for (int x = 0; x < CELL_WIDTH; x++)
            if (lit & (0x80 >> x)) cell[x] = colour;
    }
}

Image scaled(const Image &image, int factor) {
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++)
            out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = image.at(x / factor, y / factor);
    return out;
}

}  // namespace picture
