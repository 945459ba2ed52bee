// The history's costs beside a scroll step, in the terminal frame benchmark's
// style: the editor on a machine, each event's own work (the Sheet and the
// text planes) and then the terminal frame it makes.
// - a scroll step of the view by one line, the frame benchmark's yardstick;
// - Ctrl+Z and Ctrl+Y of a step that changed the whole Sheet (a Block of 4000
//   bytes, 50 lines of 80 columns);
// - a held Ctrl+Z through 1000 and through 10,000 dot steps, per step;
// - the bytes 10,000 dot steps take in the history, and the process's peak RSS
//   after them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "program/editor.h"
#include "core/state.h"
#include "hosts/terminal/picture.h"
#include "hosts/terminal/renderer.h"
#include "core/keys.h"
#include "platform/machine.h"
#include "platform/pc98.h"
#include "screen/frame.h"
#include "sheet/history.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"
#include "sheet/undo.h"
#include "tests/quiethost.h"

namespace {

constexpr int WIDTH = 80, LINES = SHEET_BYTES / WIDTH;

// The editor at width 80 on a machine, its drawing area drawn, and the
// terminal's composer and renderer behind it.
struct Editor {
    QuietHost host;
    Machine machine{host};
    MachineBinding binding{machine};
    terminal::Composer composer;
    terminal::Renderer renderer;

    Editor() {
        initstate();
        ed.sheetWidth = WIDTH;
        setsheetsizes();
        sheetclear();
        redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
        frame();
    }
    std::size_t frame() { return renderer.frame(composer.compose(terminal::viewof(machine)), {}).size(); }
};

// A Block as large as the Sheet, every line different.
std::vector<std::uint8_t> wholesheet(char base) {
    std::vector<std::uint8_t> bytes(SHEET_BYTES);
    for (int o = 0; o < SHEET_BYTES; o++) bytes[o] = static_cast<std::uint8_t>(base + (o / WIDTH + o) % 26);
    return bytes;
}

void BM_ScrollStep(benchmark::State &state) {
    Editor editor;
    const std::vector<std::uint8_t> drawing = wholesheet('a');
    sheetputblock(0, 0, drawing.data(), LINES, WIDTH);
    const int lastTop = LINES - ed.statusRow;
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % (2 * (lastTop + 1));
        scrollstep(phase <= lastTop ? KEY_SCROLL_DOWN : KEY_SCROLL_UP);
        if (state.range(0)) benchmark::DoNotOptimize(editor.frame());
    }
}
BENCHMARK(BM_ScrollStep)->ArgName("frame")->Arg(0)->Arg(1);

// Each iteration one key: Ctrl+Z and Ctrl+Y by turns; with the frame, the
// bytes it sends are counted beside its time.
void BM_UndoRedoWholeSheet(benchmark::State &state) {
    Editor editor;
    const std::vector<std::uint8_t> before = wholesheet('a'), after = wholesheet('A');
    sheetputblock(0, 0, before.data(), LINES, WIDTH);
    sheetputblock(0, 0, after.data(), LINES, WIDTH);
    int step = 0;
    double bytes = 0;
    for (auto _ : state) {
        if (step++ % 2)
            redostep();
        else
            undostep();
        if (state.range(0)) bytes += double(editor.frame());
    }
    if (state.range(0)) state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UndoRedoWholeSheet)->ArgName("frame")->Arg(0)->Arg(1);

// `count` dot placements, each a step of its own, on cells all over the Sheet.
void placedots(int count) {
    for (int i = 0; i < count; i++)
        sheetputcell(i % LINES, (i / LINES) % WIDTH, static_cast<std::uint8_t>('a' + i % 7));
}

// Per step undone; linear when the time per step does not grow with the count.
void BM_HeldUndoThroughDots(benchmark::State &state) {
    Editor editor;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sheetnewhistory();
        placedots(count);
        state.ResumeTiming();
        for (int i = 0; i < count; i++) undostep();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HeldUndoThroughDots)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MemoryOfDotSteps(benchmark::State &state) {
    Editor editor;
    for (auto _ : state) {
        sheetnewhistory();
        placedots(HISTORY_MAX_STEPS);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["historyBytes"] = static_cast<double>(historybytes());
    state.counters["steps"] = historycounts().steps;
    state.counters["peakRssKiB"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_MemoryOfDotSteps)->Unit(benchmark::kMillisecond);

}  // namespace
