// One frame of the terminal front end, composed and rendered against the
// shadow of the last one, for the events a user makes most: a pointer move,
// a placed character, a scroll of the drawing by one line. The screen is a
// drawing of one mark a row with a status row and graphics frames below.
#include <benchmark/benchmark.h>

#include <string>

#include "hosts/terminal/renderer.h"
#include "hosts/terminal/tests/textcells.h"

namespace terminal {
namespace {

constexpr std::uint8_t WHITE = 0xE1, GREEN = 0x81;
constexpr int DRAWING_ROWS = 22, DRAWING_LINES = 51, DRAWING_COLS = 78;

struct DrawnScreen {
    TextScreen text;
    GraphicsPlane gfx;
    Composer composer;
    Renderer renderer;
    bool pointerShown = true;
    int pointerCol = 39, pointerRow = 11;

    DrawnScreen() {
        text.powerOn();
        showLines(0);
        const std::string status = " Dot  Text  * # + . o   Next Prev        Undo";
        for (int col = 0; col < int(status.size()); col++) put(col, 23, std::uint8_t(status[std::size_t(col)]), GREEN);
        gfx.setColour(2);
        for (int i = 0; i < 17; i++) gfx.rectangle(GFX_OUTLINE, 24 * i, 367, 24 * i + 20, 384);
        frame();
    }
    void put(int col, int row, std::uint8_t code, std::uint8_t attr = WHITE) {
        termtest::putcode(text, col, row, code, attr);
    }
    // Rows 1..22 show the drawing from line `top` on.
    void showLines(int top) {
        for (int row = 1; row <= DRAWING_ROWS; row++) {
            int line = top + row - 1;
            for (int col = 0; col < DRAWING_COLS; col++) put(col, row, col == line * 3 % DRAWING_COLS ? '*' : ' ');
        }
    }
    std::size_t frame() {
        ScreenView view{text, gfx, false, 0, 0, pointerShown, cellcentrex(pointerCol), cellcentrey(pointerRow)};
        return renderer.frame(composer.compose(view), {}).size();
    }
};

// Each iteration makes the change for its step, then the frame.
template <typename Change>
void frames(benchmark::State &state, Change change) {
    DrawnScreen screen;
    int step = 0;
    for (auto _ : state) {
        change(screen, step++);
        benchmark::DoNotOptimize(screen.frame());
    }
}

void BM_PointerMove(benchmark::State &state) {
    frames(state, [](DrawnScreen &screen, int step) { screen.pointerCol = 39 + step % 2; });
}
BENCHMARK(BM_PointerMove);

void BM_PlaceCell(benchmark::State &state) {
    frames(state, [](DrawnScreen &screen, int step) { screen.put(40, 11, step % 2 ? ' ' : '#'); });
}
BENCHMARK(BM_PlaceCell);

// Down the drawing and back, one line per frame.
void BM_ScrollLine(benchmark::State &state) {
    constexpr int LAST_TOP = DRAWING_LINES - DRAWING_ROWS;
    frames(state, [](DrawnScreen &screen, int step) {
        int phase = step % (2 * LAST_TOP);
        screen.showLines(phase < LAST_TOP ? phase : 2 * LAST_TOP - phase);
    });
}
BENCHMARK(BM_ScrollLine);

}  // namespace
}  // namespace terminal
