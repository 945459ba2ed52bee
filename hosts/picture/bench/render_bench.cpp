// Rendering a full screen: every cell holding a glyph, half of them double-byte
// characters, the graphics frames behind, reverse cells among them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "hosts/picture/pngfile.h"
#include "hosts/picture/screenimage.h"

namespace {

// Built once per benchmark as a function-local static, which keeps loading the font and filling
// the planes out of the timed loops.
struct BusyScreen {
    TextScreen text;
    GraphicsPlane gfx;
    picture::ScreenFont font;

    static picture::ScreenFont loadfont() {
        std::string error;
        std::optional<picture::ScreenFont> font = picture::ScreenFont::load(error);
        if (!font) {
            std::cerr << error << "\n";
            std::exit(1);
        }
        return std::move(*font);
    }

    BusyScreen() : font(loadfont()) {
        text.powerOn();
        for (int row = 0; row < TextScreen::ROWS; row++)
            for (int col = 0; col + 1 < TextScreen::COLS; col += 2) {
                int off = TextScreen::offset(col, row);
                // The colour fills the top three bits and changes from pair to pair: row 0, column
                // 6 gives 6 << 5 | 0x01 | 0x04 = 0xC5.
                std::uint8_t attr = std::uint8_t(((row + col) % 8) << 5 | 0x01 | (col % 6 == 0 ? 0x04 : 0));
                text.attrs[off] = text.attrs[off + 2] = attr;
                if (row % 2) {
                    text.codes[off] = std::uint8_t(0x10 + row), text.codes[off + 1] = std::uint8_t(0x21 + col);
                    // The right half repeats the code with 0x80 set in its second byte: row 1,
                    // column 0 holds 0x11 0x21, then 0x11 0xA1.
                    text.codes[off + 2] = text.codes[off], text.codes[off + 3] = text.codes[off + 1] | 0x80;
                } else {
                    text.codes[off] = std::uint8_t(0x21 + col), text.codes[off + 1] = 0;
                    text.codes[off + 2] = std::uint8_t(0x80 + row), text.codes[off + 3] = 0;
                }
            }
        gfx.setColour(2);
        // Boxes 20 dots wide at a pitch of 24; the last, i = 16, spans x 384 to 404.
        for (int i = 0; i < 17; i++) gfx.rectangle(GFX_OUTLINE, 24 * i, 367, 24 * i + 20, 384);
    }
};

void BM_RenderScreen(benchmark::State &state) {
    static BusyScreen screen;
    picture::ScreenImage image;
    for (auto _ : state) {
        picture::renderscreen(screen.text, screen.gfx, screen.font, image);
        // Keeps the compiler from dropping a rendering whose pixels nobody reads.
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

// Does the same rendering plus the PNG encoding, so the difference from BM_RenderScreen is the
// cost of the file. Writing to /dev/null keeps disk speed out of it.
void BM_RenderAndWritePng(benchmark::State &state) {
    static BusyScreen screen;
    picture::ScreenImage image;
    std::string error;
    for (auto _ : state) {
        picture::renderscreen(screen.text, screen.gfx, screen.font, image);
        if (!picture::writepng(image, "/dev/null", error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_RenderAndWritePng)->Unit(benchmark::kMillisecond);

}  // namespace
