// One frame of the terminal front end, composed and rendered against the
// shadow of the last one, for the events a user makes most: a pointer move,
// a placed character, a scroll of the drawing by one line; and the frame in
// which every cell of the drawing area changes (a paste as large as the
// Sheet undone and redone). The screen is a drawing of one mark a row with a
// status row and graphics frames below.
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

// Each iteration makes the change for its step, then the frame; the bytes
// a frame sends are counted beside its time.
template <typename Change>
void frames(benchmark::State &state, Change change) {
    DrawnScreen screen;
    int step = 0;
    double bytes = 0;
    for (auto _ : state) {
        change(screen, step++);
        bytes += double(screen.frame());
    }
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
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

// Two drawings that differ in every cell of the drawing area, by turns: a
// letter a cell, each row's letters shifted by one from the row above's, as
// a Block of the Sheet's size pasted and then undone leaves them.
void BM_WholeDrawingChanges(benchmark::State &state) {
    frames(state, [](DrawnScreen &screen, int step) {
        const char base = step % 2 ? 'A' : 'a';
        for (int row = 1; row <= DRAWING_ROWS; row++)
            for (int col = 0; col < DRAWING_COLS; col++) screen.put(col, row, std::uint8_t(base + (row + col) % 26));
    });
}
BENCHMARK(BM_WholeDrawingChanges);

}  // namespace
}  // namespace terminal
