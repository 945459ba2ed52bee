/*
 * Keeps undo and redo steps as raw bytes in one pool, with a queue of records saying where each
 * step lies in it. Recording first cuts off the steps after the position, then appends the new one
 * and trims the oldest. Going back or forward only moves the position and hands out the step's
 * spans for the caller to apply. Those spans point into the pool, so they hold only until the next
 * record or reset.
 */
#include "sheet/history.h"

#include <cstring>
#include <deque>

namespace {

// A step's spans lie in the pool one after the other: line, column and length
// (two bytes each), then the bytes before, then the bytes after.
constexpr std::size_t SPAN_HEAD = 6;

struct StepRecord {
    std::size_t offset;  // in the pool
    std::uint32_t bytes;
    std::uint16_t spans;
    SheetExtent before, after;
};

// Positions count every step ever recorded, so dropping the oldest ones moves
// no position: `first` is the number of the oldest step held.
struct History {
    std::vector<std::uint8_t> pool;
    std::size_t poolFirst = 0;  // the bytes before it belong to dropped steps
    std::deque<StepRecord> records;
    // The position stays between `first` and `first` plus the number of records; a step's index in
    // `records` is its number minus `first`.
    long long first = 0, position = 0, saved = 0;
};

constexpr long long NO_SAVED = -1;

History history;

void put16(std::vector<std::uint8_t> &pool, std::int16_t value) {
    pool.push_back(static_cast<std::uint8_t>(value & 0xFF));
    pool.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::int16_t get16(const std::uint8_t *at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }

// Bytes of dropped steps still in the pool don't count, or the byte limit would go on dropping
// steps until the pool was compacted.
std::size_t heldbytes() {
    return history.pool.size() - history.poolFirst + history.records.size() * sizeof(StepRecord);
}

// The pool gives back what the dropped steps took once that is most of it.
void compactpool() {
    // Erasing moves the bytes that stay, so it waits until at least as many are dropped: with
    // 12000 in the pool, 5000 dropped ones stay and 6000 go.
    if (history.poolFirst < 4096 || history.poolFirst < history.pool.size() / 2) return;
    history.pool.erase(history.pool.begin(), history.pool.begin() + static_cast<std::ptrdiff_t>(history.poolFirst));
    for (StepRecord &record : history.records) record.offset -= history.poolFirst;
    history.poolFirst = 0;
}

void dropoldest() {
    while (history.records.size() > 1 &&
           (history.records.size() > HISTORY_MAX_STEPS || heldbytes() > HISTORY_MAX_BYTES)) {
        const StepRecord &oldest = history.records.front();
        // Must come before the pop, which ends the life of `oldest`.
        history.poolFirst = oldest.offset + oldest.bytes;
        history.records.pop_front();
        history.first++;
    }
    compactpool();
}

void dropredo() {
    // The number of applied steps, which is also the index of the first one to redo: with `first`
    // 5 and position 8, records 0 to 2 stay.
    const std::size_t kept = static_cast<std::size_t>(history.position - history.first);
    if (kept == history.records.size()) return;
    // The pool is cut first, while the record that tells where to cut still exists.
    history.pool.resize(history.records[kept].offset);
    history.records.resize(kept);
    if (history.saved > history.position) history.saved = NO_SAVED;
}

void readstep(const StepRecord &record, HistoryStep &step) {
    step.before = record.before;
    step.after = record.after;
    step.spans.clear();
    const std::uint8_t *at = history.pool.data() + record.offset;
    for (int i = 0; i < record.spans; i++) {
        // A span of length 3 takes 12 bytes: 6 of head, 3 before, 3 after.
        StepSpan span{get16(at), get16(at + 2), get16(at + 4), nullptr, nullptr};
        span.before = at + SPAN_HEAD;
        span.after = span.before + span.len;
        step.spans.push_back(span);
        at = span.after + span.len;
    }
}

}  // namespace

void historyreset() {
    history = History{};
    history.pool.shrink_to_fit();
}

// The spans' bytes must not lie in the pool itself, as those from historyback do: cutting or
// growing the pool would invalidate them during the copy.
void historyrecord(const HistoryStep &step) {
    dropredo();
    StepRecord record{history.pool.size(), 0, static_cast<std::uint16_t>(step.spans.size()), step.before, step.after};
    for (const StepSpan &span : step.spans) {
        put16(history.pool, span.line);
        put16(history.pool, span.col);
        put16(history.pool, span.len);
        history.pool.insert(history.pool.end(), span.before, span.before + span.len);
        history.pool.insert(history.pool.end(), span.after, span.after + span.len);
    }
    record.bytes = static_cast<std::uint32_t>(history.pool.size() - record.offset);
    history.records.push_back(record);
    history.position++;
    dropoldest();
}

bool historyback(HistoryStep &step) {
    if (history.position == history.first) return false;
    // Back steps first and then reads, forward reads and then steps, so both give the same record
    // for the same step.
    history.position--;
    readstep(history.records[static_cast<std::size_t>(history.position - history.first)], step);
    return true;
}

bool historyforward(HistoryStep &step) {
    if (history.position - history.first == static_cast<long long>(history.records.size())) return false;
    readstep(history.records[static_cast<std::size_t>(history.position - history.first)], step);
    history.position++;
    return true;
}

void historymarksaved() { history.saved = history.position; }

bool historyatsaved() { return history.position == history.saved; }

HistoryCounts historycounts() {
    // A saved position older than the oldest held step can't be reached again and counts as none,
    // as does NO_SAVED, since `first` is never negative.
    const int saved = history.saved >= history.first ? static_cast<int>(history.saved - history.first) : -1;
    return {static_cast<int>(history.records.size()), static_cast<int>(history.position - history.first), saved};
}

std::size_t historybytes() { return heldbytes(); }
