// The history of the Sheet's changes: a list of steps and the position in it.
// A step holds, for each line it changed, the changed stretch as it was before
// and after, and the extent on either side, so it costs what it changed. The
// history knows nothing of the Sheet itself: the Sheet model records steps and
// applies them (sheetmodel.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// What saving writes: the highest cell written and the lines used.
struct SheetExtent {
    std::int16_t highOffset, usedLines;
    bool operator==(const SheetExtent &) const = default;
};

// One changed stretch of a line: `len` bytes from column `col`.
struct StepSpan {
    std::int16_t line, col, len;
    const std::uint8_t *before, *after;
};

struct HistoryStep {
    std::vector<StepSpan> spans;  // in the order recorded, one per line at most
    SheetExtent before, after;
};

// The oldest steps go first once either limit is passed; the newest step always stays.
inline constexpr int HISTORY_MAX_STEPS = 10000;
inline constexpr std::size_t HISTORY_MAX_BYTES = std::size_t{32} << 20;

// Steps counted from the oldest held one: `position` of them are applied;
// `saved` is the position of the saved drawing, -1 when no held position is.
struct HistoryCounts {
    int steps, position, saved;
};

// No steps; the position and the saved position at its start.
void historyreset();
// A new step after the position; the steps that could have been redone are
// dropped first (and with them a saved position among them).
void historyrecord(const HistoryStep &step);
// The step before the position, which the position then leaves behind; false
// at the oldest position.
bool historyback(HistoryStep &step);
// The step after the position, which the position then passes; false at the newest.
bool historyforward(HistoryStep &step);
// The position now holds the saved drawing.
void historymarksaved();
bool historyatsaved();
HistoryCounts historycounts();
// Bytes the held steps take, their records included.
std::size_t historybytes();
