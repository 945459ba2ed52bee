#include "sheet/sheetmodel.h"

#include "core/state.h"
#include "sheet/history.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// The narrowest Sheet, two columns, has the most lines; the widest has 80.
constexpr int MAX_LINES = SHEET_BYTES / 2, MAX_WIDTH = 80;

// The cells written since the screen last took them, per line.
struct ChangeRecord {
    std::int16_t first[MAX_LINES], last[MAX_LINES];
    int lowLine, highLine;

    ChangeRecord() { clear(); }
    void clear() {
        std::fill(std::begin(first), std::end(first), 0);
        std::fill(std::begin(last), std::end(last), -1);
        lowLine = MAX_LINES;
        highLine = -1;
    }
};

// The step being made: the lines it wrote to, each with its bytes from before
// its first write, and the extent when it began.
struct OpenStep {
    int depth = 0;
    bool wrote = false;
    bool touched[MAX_LINES] = {};
    std::vector<std::int16_t> lines;
    std::vector<std::uint8_t> before;
    SheetExtent extent{};
};

ChangeRecord changes;
OpenStep openStep;

bool online(int line) { return line >= 0 && line < ed.sheetLines; }
bool oncells(int line, int col, int cells) { return online(line) && col >= 0 && col + cells <= ed.sheetWidth; }
std::uint8_t *linestart(int line) { return ed.sheet + line * ed.sheetWidth; }
SheetExtent extentnow() { return {ed.sheetHighOffset, ed.sheetUsedLines}; }

void setextent(SheetExtent extent) {
    ed.sheetHighOffset = extent.highOffset;
    ed.sheetUsedLines = extent.usedLines;
}

// The one place `modified` is set: the drawing differs from the saved one when
// the history stands elsewhere, or a step being made has written.
void settlemodified() { ed.modified = (openStep.depth > 0 && openStep.wrote) || !historyatsaved() ? 1 : 0; }

void notechanged(int line, int first, int last) {
    if (changes.first[line] > changes.last[line]) {
        changes.first[line] = static_cast<std::int16_t>(first);
        changes.last[line] = static_cast<std::int16_t>(last);
    } else {
        changes.first[line] = static_cast<std::int16_t>(std::min<int>(changes.first[line], first));
        changes.last[line] = static_cast<std::int16_t>(std::max<int>(changes.last[line], last));
    }
    changes.lowLine = std::min(changes.lowLine, line);
    changes.highLine = std::max(changes.highLine, line);
}

// Every store of a writer comes here first: the step keeps the line as it was
// before its first change, and the screen record notes the cells.
void touch(int line, int first, int last) {
    if (!openStep.touched[line]) {
        openStep.touched[line] = true;
        openStep.lines.push_back(static_cast<std::int16_t>(line));
        openStep.before.insert(openStep.before.end(), linestart(line), linestart(line) + ed.sheetWidth);
    }
    if (!openStep.wrote) {
        openStep.wrote = true;
        settlemodified();
    }
    notechanged(line, first, last);
}

void store(int line, int col, std::uint8_t byte) {
    touch(line, col, col);
    linestart(line)[col] = byte;
}

// A change to one line. When it ends, the cells that kept their bytes but now
// read differently count as changed too (the trail of a character whose lead
// was overwritten reads as a character of its own), so the screen draws them.
class LineChange {
public:
    explicit LineChange(int line) : line_(line) { std::memcpy(old_, linestart(line), ed.sheetWidth); }
    ~LineChange() {
        const std::uint8_t *now = linestart(line_);
        ByteClass was = BYTE_SINGLE, is = BYTE_SINGLE;
        for (int col = 0; col < ed.sheetWidth; col++) {
            was = kanjitype(old_[col], was);
            is = kanjitype(now[col], is);
            if (was != is && old_[col] == now[col]) notechanged(line_, col, col);
        }
    }
    LineChange(const LineChange &) = delete;
    LineChange &operator=(const LineChange &) = delete;

private:
    int line_;
    std::uint8_t old_[MAX_WIDTH];
};

void forgetopenstep() {
    for (std::int16_t line : openStep.lines) openStep.touched[line] = false;
    openStep.lines.clear();
    openStep.before.clear();
    openStep.wrote = false;
}

// The first and last column where two versions of a line differ; false when
// they are alike.
bool changedspan(const std::uint8_t *before, const std::uint8_t *after, int &first, int &last) {
    first = 0;
    while (first < ed.sheetWidth && before[first] == after[first]) first++;
    if (first == ed.sheetWidth) return false;
    last = ed.sheetWidth - 1;
    while (before[last] == after[last]) last--;
    return true;
}

void recordopenstep() {
    HistoryStep step{{}, openStep.extent, extentnow()};
    for (std::size_t i = 0; i < openStep.lines.size(); i++) {
        const int line = openStep.lines[i];
        const std::uint8_t *before = openStep.before.data() + i * ed.sheetWidth;
        const std::uint8_t *after = linestart(line);
        int first, last;
        if (!changedspan(before, after, first, last)) continue;
        step.spans.push_back({static_cast<std::int16_t>(line), static_cast<std::int16_t>(first),
                              static_cast<std::int16_t>(last - first + 1), before + first, after + first});
    }
    if (!step.spans.empty() || step.before != step.after) historyrecord(step);
}

struct ByteClasses {
    ByteClass first, last;
};

// The Sheet keeps no structure, so the class of a byte follows only from a
// scan of its line from the first cell. Both classes come from one scan of the
// old bytes, before any repair changes them.
ByteClasses classesat(int line, int first, int last) {
    ByteClasses found{BYTE_SINGLE, BYTE_SINGLE};
    ByteClass cls = BYTE_SINGLE;
    const std::uint8_t *bytes = linestart(line);
    for (int col = 0; col <= last; col++) {
        cls = kanjitype(bytes[col], cls);
        if (col == first) found.first = cls;
    }
    found.last = cls;
    return found;
}

void repaircuts(int line, int first, int last) {
    const SheetCuts cuts = sheetcuts(line, first, last);
    if (cuts.left >= 0) store(line, cuts.left, 0x20);
    if (cuts.right >= 0) store(line, cuts.right, 0x20);
}

void raiseextent(int offset) {
    if (offset > ed.sheetHighOffset || ed.sheetUsedLines == 0)
        setextent({static_cast<std::int16_t>(offset), static_cast<std::int16_t>(offset / ed.sheetWidth + 1)});
}

// The bytes of a string into its line, a lead byte together with the byte
// after it; a lead byte that ends the string is not stored.
void storestring(int line, int col, const std::uint8_t *data, int len) {
    for (int i = 0; i < len; i++) {
        if (kanjitype(data[i], BYTE_SINGLE) != BYTE_LEAD) {
            store(line, col + i, data[i]);
        } else if (i + 1 < len) {
            store(line, col + i, data[i]);
            store(line, col + i + 1, data[i + 1]);
            i++;
        }
    }
}

}  // namespace

std::uint8_t sheetbyte(int line, int col) { return oncells(line, col, 1) ? linestart(line)[col] : 0x20; }

const std::uint8_t *sheetlinebytes(int line) { return linestart(line); }

// The repair rules, the only ones. The cell right of a lead in the last
// column lies on no line.
SheetCuts sheetcuts(int line, int first, int last) {
    SheetCuts cuts{-1, -1};
    if (!oncells(line, first, last - first + 1)) return cuts;
    const ByteClasses cls = classesat(line, first, last);
    if (cls.first == BYTE_TRAIL) cuts.left = first - 1;
    if (cls.last == BYTE_LEAD && last + 1 < ed.sheetWidth) cuts.right = last + 1;
    return cuts;
}

ByteClass sheetclass(int line, int col) {
    return oncells(line, col, 1) ? classesat(line, col, col).first : BYTE_SINGLE;
}

void sheetputcell(int line, int col, std::uint8_t code) {
    if (!oncells(line, col, 1)) return;
    SheetStep step;
    LineChange change(line);
    raiseextent(line * ed.sheetWidth + col);
    repaircuts(line, col, col);
    store(line, col, code);
}

void sheetputkanji(int line, int col, std::uint8_t first, std::uint8_t second) {
    if (!oncells(line, col, 2)) return;
    SheetStep step;
    LineChange change(line);
    raiseextent(line * ed.sheetWidth + col);
    repaircuts(line, col, col + 1);
    store(line, col, first);
    store(line, col + 1, second);
}

void sheetputchar(int line, int col, std::uint8_t first, std::uint8_t second) {
    if (isdoublebytecell(second))
        sheetputkanji(line, col, first, second);
    else
        sheetputcell(line, col, first);
}

void sheetputstr(int line, int col, const std::uint8_t *data, int len) {
    if (!oncells(line, col, 1)) return;
    len = std::min(len, ed.sheetWidth - col);
    // An empty string cuts no character.
    if (len <= 0) return;
    SheetStep step;
    LineChange change(line);
    repaircuts(line, col, col + len - 1);
    storestring(line, col, data, len);
}

void sheetputblock(int line, int col, const std::uint8_t *data, int rows, int cols) {
    SheetStep step;
    for (int i = 0; i < rows; i++)
        if (online(line + i)) sheetputstr(line + i, col, data + i * cols, cols);
    const int width = ed.sheetWidth;
    const int bottom = line + rows - 1;
    const int last = bottom * width + std::min(col + cols - 1, width - 1);
    // An empty Sheet has its extent at 0 with no line used: a Block whose last
    // cell is the first cell must still count, or saving would drop it.
    if (last <= ed.sheetHighOffset && ed.sheetUsedLines != 0) return;
    if (last < ed.sheetLines * width)
        setextent({static_cast<std::int16_t>(last), static_cast<std::int16_t>(bottom + 1)});
    else
        setextent({static_cast<std::int16_t>(ed.sheetLines * width), ed.sheetLines});
}

void sheetsetline(int line, const std::uint8_t *bytes) {
    if (!online(line)) return;
    SheetStep step;
    touch(line, 0, ed.sheetWidth - 1);
    std::memcpy(linestart(line), bytes, ed.sheetWidth);
    // A line put back holds what lay inside the extent when it was taken, but
    // Ctrl+Z may have lowered the extent since: it reaches the last character
    // put back again, or saving would leave that character out.
    int start = -1;
    ByteClass cls = BYTE_SINGLE;
    for (int col = 0; col < ed.sheetWidth; col++) {
        cls = kanjitype(bytes[col], cls);
        if (bytes[col] != 0x20) start = cls == BYTE_TRAIL ? col - 1 : col;
    }
    if (start >= 0) raiseextent(line * ed.sheetWidth + start);
}

void sheetclear() {
    std::memset(ed.sheet, 0x20, SHEET_BYTES);
    setextent({0, 0});
    sheetforgetchanges();
    sheetnewhistory();
}

bool sheetloadline(int line, const char *text, int len) {
    if (!online(line) || len < 0) return false;
    std::uint8_t *to = linestart(line);
    const int kept = std::min(len, static_cast<int>(ed.sheetWidth));
    std::memcpy(to, text, kept);
    std::memset(to + kept, 0x20, ed.sheetWidth - kept);
    // Spaces past the margin are no loss: the line reads back the same.
    return std::all_of(text + kept, text + len, [](char c) { return c == ' '; });
}

void sheetloaded(int lines) {
    lines = std::clamp(lines, 0, static_cast<int>(ed.sheetLines));
    std::memset(ed.sheet + lines * ed.sheetWidth, 0x20, SHEET_BYTES - lines * ed.sheetWidth);
    setextent({static_cast<std::int16_t>(lines > 0 ? lines * ed.sheetWidth - 1 : 0), static_cast<std::int16_t>(lines)});
    sheetforgetchanges();
    sheetnewhistory();
}

CellSpan sheetchangedcells(int line) {
    if (!online(line)) return {0, -1};
    return {changes.first[line], changes.last[line]};
}

SheetLines sheetchangedlines() { return {changes.lowLine, changes.highLine}; }

void sheetforgetchanges() {
    for (int line = std::max(changes.lowLine, 0); line <= changes.highLine; line++) {
        changes.first[line] = 0;
        changes.last[line] = -1;
    }
    changes.lowLine = MAX_LINES;
    changes.highLine = -1;
}

void sheetbeginstep() {
    if (openStep.depth++ == 0) {
        forgetopenstep();
        openStep.extent = extentnow();
    }
}

bool sheetstepopen() { return openStep.depth > 0; }

void sheetendstep() {
    if (openStep.depth == 0 || --openStep.depth > 0) return;
    recordopenstep();
    forgetopenstep();
    settlemodified();
}

namespace {

enum class Direction { Back, Forward };

bool takestep(Direction direction, SheetLines &lines) {
    // Kept from one step to the next, so a held key reuses its span list.
    static HistoryStep step;
    lines = {0, -1};
    if (openStep.depth > 0) return false;
    if (!(direction == Direction::Back ? historyback(step) : historyforward(step))) return false;
    lines = {MAX_LINES, -1};
    for (const StepSpan &span : step.spans) {
        // After a stretch that reaches the end of its line no cell is left to
        // read differently.
        std::optional<LineChange> change;
        if (span.col + span.len < ed.sheetWidth) change.emplace(span.line);
        std::memcpy(linestart(span.line) + span.col, direction == Direction::Back ? span.before : span.after, span.len);
        notechanged(span.line, span.col, span.col + span.len - 1);
        lines.first = std::min<int>(lines.first, span.line);
        lines.last = std::max<int>(lines.last, span.line);
    }
    setextent(direction == Direction::Back ? step.before : step.after);
    settlemodified();
    return true;
}

}  // namespace

bool sheetundo(SheetLines &changed) { return takestep(Direction::Back, changed); }

bool sheetredo(SheetLines &changed) { return takestep(Direction::Forward, changed); }

void sheetmarksaved() {
    historymarksaved();
    settlemodified();
}

void sheetnewhistory() {
    historyreset();
    // A step still open starts again from here, so its end records nothing
    // of the drawing that was there before.
    forgetopenstep();
    openStep.extent = extentnow();
    settlemodified();
}
