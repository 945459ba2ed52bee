#include "hosts/terminal/renderer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "hosts/terminal/narrow.h"
#include "hosts/terminal/sequence.h"
#include "platform/utf8.h"

namespace terminal {

namespace {

constexpr int COLS = TermPicture::COLS, ROWS = TermPicture::ROWS;
// Saving the cursor and restoring it.
// The terminal's own background, the rest of the pen kept.
constexpr std::string_view OWN_BACKGROUND = "\x1b[49m";
constexpr std::string_view SAVE_CURSOR = "\x1b"
                                         "7",
                           RESTORE_CURSOR = "\x1b"
                                            "8";
// Rough byte counts for choosing a scroll: a cursor move, and a scroll's
// region, move and reset around its line feeds.
constexpr int MOVE_BYTES = 8, SCROLL_BYTES = 20;
// A move whose rough count saves more than this is sure to save bytes (the
// count takes the lines it brings in as painted whole): painting the rows in
// place, which would cost the time of a whole screen, is not tried.
constexpr int SURE_GAIN = 64;
// How many rows that differ a little a moved band may take in at either end.
constexpr int EXTENDED = 2;
// Up to how many runs of changed cells painting one pen at a time tries the
// nearest cell next: each choice weighs the way to every run left.
constexpr int NEAREST_RUNS = 12;

using Row = std::array<TermCell, COLS>;

void append(std::string &out, int n) { out += std::to_string(n); }

// The absolute move, with the parameters left out where they are 1.
Sequence cup(int col, int row) {
    Sequence out;
    out.add("\x1b[");
    if (row > 0 || col > 0) out.number(row + 1);
    if (col > 0) out.add(';').number(col + 1);
    return out.add('H');
}

// A cell as the two words it is compared by: its glyph, and the rest (its
// colours, underline and kind). Telling cells apart is most of what a frame
// does, so these tests are made on the words, with few branches.
struct CellWords {
    std::uint64_t glyph;
    std::uint32_t rest;
};
static_assert(sizeof(TermCell) == 12 && offsetof(TermCell, fg) == 8 && offsetof(TermCell, bg) == 9 &&
              offsetof(TermCell, underline) == 10 && offsetof(TermCell, kind) == 11);

[[gnu::always_inline]] inline CellWords wordsof(const TermCell &cell) {
    CellWords words;
    std::memcpy(&words.glyph, cell.glyph.data(), sizeof words.glyph);
    std::memcpy(&words.rest, &cell.fg, sizeof words.rest);
    return words;
}

// The rest's bytes as they lie in the cell, and the masks of each.
struct RestBytes {
    std::uint8_t fg, bg, underline, kind;
};
constexpr std::uint32_t restword(std::uint8_t fg, std::uint8_t bg, std::uint8_t underline, std::uint8_t kind) {
    return std::bit_cast<std::uint32_t>(RestBytes{fg, bg, underline, kind});
}
constexpr std::uint32_t FG_BITS = restword(0xFF, 0, 0, 0), BG_BITS = restword(0, 0xFF, 0, 0),
                        UNDERLINE_BITS = restword(0, 0, 0xFF, 0), KIND_BITS = restword(0, 0, 0, 0xFF);
constexpr std::uint32_t kindword(CellKind kind) { return restword(0, 0, 0, std::uint8_t(kind)); }
// The first byte of a glyph, its first two, and those of a blank's.
constexpr std::uint64_t GLYPH_FIRST = std::bit_cast<std::uint64_t>(std::array<std::uint8_t, 8>{0xFF}),
                        GLYPH_HEAD = std::bit_cast<std::uint64_t>(std::array<std::uint8_t, 8>{0xFF, 0xFF}),
                        BLANK_HEAD = std::bit_cast<std::uint64_t>(std::array<char, 8>{' '});

// A blank's foreground shows only as the colour of a terminal cursor over
// it, which any colour but the background's keeps visible: blanks that
// differ only there look the same, and one is painted in whatever such
// foreground the pen has.
[[gnu::always_inline]] inline bool blank(const CellWords &cell) {
    return (cell.glyph & GLYPH_HEAD) == BLANK_HEAD && (cell.rest & (UNDERLINE_BITS | KIND_BITS)) == 0;
}
[[gnu::always_inline]] inline bool blank(const TermCell &cell) { return blank(wordsof(cell)); }
// A blank whose foreground is not its background.
[[gnu::always_inline]] inline bool cursorblank(const CellWords &cell) {
    const auto bytes = std::bit_cast<RestBytes>(cell.rest);
    return blank(cell) && bytes.fg != bytes.bg;
}

[[gnu::always_inline]] inline bool looksame(const CellWords &a, const CellWords &b) {
    return (a.glyph == b.glyph && a.rest == b.rest) ||
           (cursorblank(a) && cursorblank(b) && (a.rest & BG_BITS) == (b.rest & BG_BITS));
}
[[gnu::always_inline]] inline bool looksame(const TermCell &a, const TermCell &b) {
    return looksame(wordsof(a), wordsof(b));
}

// The two cells are sent in one pen.
[[gnu::always_inline]] inline bool samepen(const CellWords &a, const CellWords &b) {
    const std::uint32_t apart = a.rest ^ b.rest;
    return (apart & (BG_BITS | UNDERLINE_BITS)) == 0 && ((apart & FG_BITS) == 0 || blank(a) || blank(b));
}
[[gnu::always_inline]] inline bool samepen(const TermCell &a, const TermCell &b) {
    return samepen(wordsof(a), wordsof(b));
}

// Rows are compared whole for every frame and many times over in the search
// for a scroll: most are equal to the byte or differ early.
bool looksame(const Row &a, const Row &b) {
    if (std::memcmp(a.data(), b.data(), sizeof a) == 0) return true;
    for (int c = 0; c < COLS; c++)
        if (!looksame(a[c], b[c])) return false;
    return true;
}

// A fingerprint of a row's glyphs and backgrounds: rows that look the same
// have the same one (a blank's foreground may differ between them, so no
// foreground counts), and most pairs of rows are told apart by comparing it.
// Each cell is mixed on its own with its column, and the results summed, so
// the cells do not wait on each other; one multiply a cell is enough, since
// rows whose fingerprints agree are compared in full.
std::uint64_t lookofcells(const Row &row, int cells) {
    constexpr std::uint64_t MIX = 0x9E3779B97F4A7C15ull, COLUMN = 0x100000001B3ull;
    std::uint64_t look = 0;
    for (int c = 0; c < cells; c++) {
        const TermCell &cell = row[std::size_t(c)];
        std::uint64_t glyph;
        std::memcpy(&glyph, cell.glyph.data(), sizeof glyph);
        std::uint64_t rest = cell.bg | std::uint64_t(cell.underline) << 8 | std::uint64_t(cell.kind) << 16;
        std::uint64_t mixed = (glyph ^ std::uint64_t(c + 1) * COLUMN) * MIX;
        look += mixed ^ mixed >> 29 ^ rest << 40;
    }
    return look;
}

std::uint64_t lookof(const Row &row) { return lookofcells(row, COLS); }

// Rows that look alike start alike: the rows of `want` whose first cells
// look as those of some other row of `shown`, and those rows of `shown`, the
// only rows that can have moved. A screen that changed all over (an undo of
// a large change) has none, and is spared the rows' whole fingerprints. The
// shadow's starts go into a small open table, each with the rows that have
// it, so that the rows are not compared pair by pair.
struct MayMove {
    std::uint32_t want = 0, shown = 0;  // a bit a row
};
MayMove maymove(const TermPicture &want, const TermPicture &shown) {
    static_assert(ROWS <= 32);
    constexpr int START_CELLS = 4, SLOTS = 64;
    struct Slot {
        std::uint64_t start = 0;
        std::uint32_t rows = 0;  // none: empty
    };
    std::array<Slot, SLOTS> slots;
    auto slotof = [&](std::uint64_t start) -> Slot & {
        std::size_t at = std::size_t(start >> 58);
        while (slots[at].rows && slots[at].start != start) at = (at + 1) % SLOTS;
        return slots[at];
    };
    for (int r = 0; r < ROWS; r++) {
        const std::uint64_t start = lookofcells(shown.cells[r], START_CELLS);
        Slot &slot = slotof(start);
        slot.start = start;
        slot.rows |= 1u << r;
    }
    MayMove may;
    for (int r = 0; r < ROWS; r++) {
        const std::uint32_t others = slotof(lookofcells(want.cells[r], START_CELLS)).rows & ~(1u << r);
        if (others) may.want |= 1u << r;
        may.shown |= others;
    }
    return may;
}

// About what painting `want` over `shown` sends: a move and the cells of each
// run of changed cells.
int paintbytes(const Row &want, const Row &shown) {
    int bytes = 0;
    if (looksame(want, shown)) return bytes;
    for (int c = 0; c < COLS; c++) {
        if (looksame(want[c], shown[c])) continue;
        bytes += MOVE_BYTES;
        for (; c < COLS && !looksame(want[c], shown[c]); c++) bytes++;
    }
    return bytes;
}

constexpr const char *TOO_SMALL_LEAVE = "or press q to leave (changes go to an emergency file)";

// The first of `choices`, longest first, that fits in `cols` columns, else
// the last one cut.
std::string fitted(std::initializer_list<std::string> choices, int cols) {
    for (const std::string &text : choices)
        if (int(text.size()) <= cols) return text;
    return std::string(choices.end()[-1], 0, std::size_t(std::max(cols, 0)));
}

// The blank cell most common in rows top..bottom of `want`: the one to erase
// with, so that those cells need not be sent.
TermCell commonestblank(const TermPicture &want, int top, int bottom) {
    std::array<int, 64> blanks{};
    for (int r = top; r <= bottom; r++)
        for (const TermCell &cell : want.cells[std::size_t(r)])
            if (blank(cell)) blanks[std::size_t(cell.fg * 8 + cell.bg)]++;
    int commonest = int(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    TermCell cell;
    cell.setText(" ");
    cell.fg = std::uint8_t(commonest / 8);
    cell.bg = std::uint8_t(commonest % 8);
    return cell;
}

// Where the row's last cells of one pen start: 0 where the whole row takes one.
int lastpenstart(const Row &row) {
    int start = COLS - 1;
    while (start > 0 && (samepen(row[std::size_t(start - 1)], row[std::size_t(start)]) ||
                         row[std::size_t(start)].kind == CellKind::WideRight))
        start--;
    return start;
}

// The first cell of the row that is not the blank `erased` (COLS: none).
int firstother(const Row &row, const TermCell &erased) {
    int col = 0;
    while (col < COLS && blank(row[std::size_t(col)]) && row[std::size_t(col)].bg == erased.bg) col++;
    return col;
}

}  // namespace

std::string Renderer::frame(const TermPicture &want, TerminalSize size) {
    out_.clear();
    width_ = size.cols;
    if (!size.fits()) {
        tooSmall(size);
        return out_;
    }
    if (showingTooSmall_) {
        showingTooSmall_ = false;
        valid_ = false;
    }
    bool whole = !valid_;
    const Standing start{col_, row_, fg_, bg_, underline_};
    // A pointer move changes no cell: one comparison of the screen then
    // spares the search for a scroll and the cell-by-cell diff.
    bool cellsChanged = whole || !showing(want);
    const std::array<bool, ROWS> looksKnown = shownLookKnown_;
    if (cellsChanged) shownLookKnown_.fill(false);
    if (whole) fullClear(want, size);
    if (cellsChanged) {
        const Changed changed = changes(want);
        if (auto shift = whole ? std::nullopt : shiftedBand(want, changed, looksKnown))
            paintShifted(want, *shift, size, changed);
        else
            paintChanges(want, changed);
    }
    if (whole && (cursorVisible_ || !cursorKnown_)) {
        // A whole screen may reach the terminal in pieces over a slow link;
        // a cursor dancing over them would flicker. Other frames leave the
        // cursor's visibility alone unless what it shows changed.
        out_.insert(0, "\x1b[?25l");
        cursorVisible_ = false;
        cursorKnown_ = true;
    }
    cursor(want, whole ? std::nullopt : std::optional<Standing>(start));
    return out_;
}

bool Renderer::showing(const TermPicture &want) const {
    for (int r = 0; r < ROWS; r++)
        if (!looksame(want.cells[r], shown_.cells[r])) return false;
    return true;
}

// xterm and the terminals that follow it erase in the pen's background, so a
// clear made with the colours of the frame's commonest blank cell leaves
// those cells painted already, in their explicit colours; on a terminal that
// erases in its own colours every cell is painted after the clear. What a
// larger window shows beside and below the screen is erased again in the
// terminal's own colours: it is not the editor's to colour.
void Renderer::fullClear(const TermPicture &want, TerminalSize size) {
    fullScreenRegion();
    TermCell cleared = commonestblank(want, 0, ROWS - 1);
    penReset();
    if (erasesInColour_) {
        // SGR 0 and the blank's colours in one sequence: after the reset the
        // pen sends at least the background.
        const std::size_t sgr = out_.size();
        pen(cleared);
        out_.insert(sgr + 2, "0;");
    } else {
        out_ += "\x1b[0m";
        cleared.kind = CellKind::Unknown;
    }
    out_ += "\x1b[2J";
    if (size.cols > COLS || size.rows > ROWS) {
        if (erasesInColour_) out_ += "\x1b[0m";
        penReset();
        for (int row = 1; row <= ROWS && size.cols > COLS; row++) {
            out_ += "\x1b[";
            append(out_, row);
            out_ += ';';
            append(out_, COLS + 1);
            out_ += "H\x1b[K";
        }
        if (size.rows > ROWS) {
            out_ += "\x1b[";
            append(out_, ROWS + 1);
            out_ += ";1H\x1b[J";
        }
    }
    col_ = row_ = -1;
    for (Row &row : shown_.cells) row.fill(cleared);
    valid_ = true;
}

// The band whose scroll saves the most bytes: for each distance, each run of
// rows that the shadow holds that far off. A scroll saves what those rows
// would send to be painted in place, and costs the rows it brings in, which
// come blank and are painted whole.
std::optional<Renderer::Shift> Renderer::shiftedBand(const TermPicture &want, const Changed &changed,
                                                     const std::array<bool, ROWS> &looksKnown) {
    const std::array<int, ROWS> &inPlace = changed.inPlace;
    const int changedRows = int(ROWS - std::count(inPlace.begin(), inPlace.end(), 0));
    // One changed row (a placed character, a moved pointer's mark) is never
    // worth a move: the move's region and the row it brings in cost more
    // than the row painted in place.
    if (changedRows < 2) return std::nullopt;
    const MayMove may = maymove(want, shown_);
    if (!may.want) return std::nullopt;
    const int whole = MOVE_BYTES + COLS;
    // A row that looks as the shadow's does has its fingerprint. The looks
    // not made (of rows that cannot have moved) stand apart from each other;
    // the cells decide whatever the looks say.
    std::array<std::uint64_t, ROWS> wantLook, shownLook;
    wantLook.fill(0);
    shownLook.fill(~std::uint64_t(0));
    for (int r = 0; r < ROWS; r++) {
        if (may.want >> r & 1) wantLook[r] = looksKnown[r] && inPlace[r] == 0 ? shownLook_[r] : lookof(want.cells[r]);
        if (may.shown >> r & 1) shownLook[r] = looksKnown[r] ? shownLook_[r] : lookof(shown_.cells[r]);
    }
    // Whatever is chosen, every row of the terminal looks as `want` does by
    // the end of the frame.
    for (int r = 0; r < ROWS; r++) {
        shownLook_[r] = wantLook[r];
        shownLookKnown_[r] = may.want >> r & 1;
    }
    auto alike = [&](int r, int lines) {
        return wantLook[r] == shownLook[r + lines] && looksame(want.cells[r], shown_.cells[r + lines]);
    };
    // A row that moves but differs a little (the frame's edge drawn over it
    // where it stood) may move with the band and have those cells repaired.
    auto repair = [&](int r, int lines) {
        return alike(r, lines) ? 0 : paintbytes(want.cells[r], shown_.cells[r + lines]);
    };
    std::optional<Shift> best;
    int bestGain = 0;
    auto consider = [&](int top, int bottom, int lines, int firstKept, int lastKept, int firstAlike, int lastAlike) {
        int gain = -SCROLL_BYTES - std::abs(lines);
        for (int r = top; r <= bottom; r++)
            gain += r >= firstKept && r <= lastKept ? inPlace[r] - repair(r, lines) : inPlace[r] - whole;
        if (gain > bestGain) {
            bestGain = gain;
            best = Shift{top, bottom, lines, gain, firstAlike, lastAlike};
        }
    };
    for (int distance = 1; distance < ROWS; distance++) {
        for (int sign : {1, -1}) {
            const int lines = sign * distance, lowest = std::max(0, -lines), highest = std::min(ROWS, ROWS - lines) - 1;
            for (int r = lowest; r <= highest;) {
                if (!alike(r, lines)) {
                    r++;
                    continue;
                }
                int first = r;
                while (r <= highest && alike(r, lines)) r++;
                int last = r - 1;
                // The run, and the run with up to EXTENDED rows more at either
                // end that cost less repaired than painted where they are.
                int widest = 0, deepest = 0;
                while (widest < EXTENDED && first - widest - 1 >= lowest &&
                       repair(first - widest - 1, lines) < inPlace[first - widest - 1])
                    widest++;
                while (deepest < EXTENDED && last + deepest + 1 <= highest &&
                       repair(last + deepest + 1, lines) < inPlace[last + deepest + 1])
                    deepest++;
                for (int above = 0; above <= widest; above++) {
                    for (int below = 0; below <= deepest; below++) {
                        const int from = first - above, to = last + below;
                        if (lines > 0)
                            consider(from, to + lines, lines, from, to, first, last);
                        else
                            consider(from + lines, to, lines, from, to, first, last);
                    }
                }
            }
        }
    }
    return best;
}

// Moving the band goes out only where it sends fewer bytes than painting the
// rows where they stand. The lines it brings in are erased in the commonest
// blank among them, or in the pen as it stands where that differs (which
// spares changing it twice), or painted whole. The shortest of these goes
// out.
void Renderer::paintShifted(const TermPicture &want, const Shift &shift, TerminalSize size, const Changed &inPlace) {
    const TermCell commonest = commonestblank(want, shift.cameIn(), shift.cameIn() + shift.distance() - 1);
    auto penFills = [&] { return fg_ >= 0 && bg_ >= 0 && underline_ == 0 && bg_ != commonest.bg; };
    const Painting &start = shiftStart_;
    keep(shiftStart_);
    bool tried = false;         // shiftBest_ holds the shortest way so far
    bool lastShortest = false;  // the way tried last is the shortest, and stands
    auto keepShortest = [&] {
        lastShortest = !tried || out_.size() < shiftBest_.out.size();
        if (lastShortest) keep(shiftBest_);
        tried = true;
    };
    if (shift.gain <= SURE_GAIN) {
        paintChanges(want, inPlace);
        keepShortest();
    }
    // What each way of filling the new lines sent after the move alone (0:
    // not tried).
    std::array<std::size_t, 3> sent{};
    // From `from`, or from where the painting stands.
    auto tryScroll = [&](const Painting *from, NewLines lines, int column = -1) {
        if (from) resume(*from);
        lastShortest = false;
        if (lines == NewLines::ErasedInPen && !(penFills() && size.cols == COLS)) return;
        scroll(shift, size, lines, commonest, column);
        paintChanges(want, changes(want, shift.alikeTop, shift.alikeBottom));
        std::size_t &bytes = sent[std::size_t(lines)];
        if (bytes == 0) bytes = out_.size() - start.out.size();
        keepShortest();
    };
    for (NewLines lines : {NewLines::Painted, NewLines::ErasedInCommonest, NewLines::ErasedInPen})
        if (lines == NewLines::Painted || erasesInColour_) tryScroll(tried ? &start : nullptr, lines);
    // A line that comes in painted ends, often, in a pen of its own (the
    // ruler's): made from where that pen starts, the scroll leaves the cursor
    // on those cells, which then go first, and the rest of the line follows
    // in the pen the cells below it may take as well.
    const Row &incoming = want.cells[std::size_t(shift.margin())];
    if (const int lastPen = lastpenstart(incoming); lastPen > 0) tryScroll(&start, NewLines::Painted, lastPen);
    // Erased, the line needs its cells from the first that is not the blank
    // it is erased with: made from there, the scroll costs an erase from
    // where the cursor stands (a byte more) and spares the way back to them.
    if (const int other = firstother(incoming, commonest);
        other > 0 && other < COLS && erasesInColour_ && size.cols == COLS)
        tryScroll(&start, NewLines::ErasedInCommonest, other);
    // The rows beside the band may be painted before it moves: the cursor
    // then reaches its margin from them, often with a short relative move.
    // Not in a wider window, whose scroll takes the terminal's own
    // background: the pen the frame starts with has it already. The new
    // lines go painted, and erased in the way that went out shorter after
    // the move alone.
    if (size.cols == COLS) {
        resume(start);
        lastShortest = false;
        paintChanges(want, changes(want, shift.top, shift.bottom, true));
        if (out_.size() > start.out.size()) {
            keep(besideStart_);
            tryScroll(nullptr, NewLines::Painted);
            const bool inPen =
                sent[std::size_t(NewLines::ErasedInPen)] > 0 &&
                sent[std::size_t(NewLines::ErasedInPen)] < sent[std::size_t(NewLines::ErasedInCommonest)];
            if (erasesInColour_) tryScroll(&besideStart_, inPen ? NewLines::ErasedInPen : NewLines::ErasedInCommonest);
        }
    }
    if (!lastShortest) resume(shiftBest_);
}

// The band moves with line feeds at its bottom margin or reverse indexes at
// its top one, which every terminal with scroll regions knows. Terminals
// disagree on the colours of the lines that come in (xterm fills them with
// the pen's background, kitty with its own), so they are erased afterwards
// where the terminal erases in the pen's background. A region wider than the
// screen moves with the terminal's own background and its lines are erased over the screen's
// columns only (ECH), leaving right of the screen the terminal's own colours,
// as everything there has since the first clear.
void Renderer::scroll(const Shift &shift, TerminalSize size, NewLines lines, const TermCell &commonest, int column) {
    const int distance = shift.distance(), cameIn = shift.cameIn(), margin = shift.margin();
    TermCell fill;
    if (lines == NewLines::ErasedInPen) {
        fill.setText(" ");
        fill.fg = std::uint8_t(fg_);
        fill.bg = std::uint8_t(bg_);
    } else {
        fill = commonest;
    }
    // Lines are filled with the background alone: the foreground may stay.
    if (size.cols > COLS && bg_ != -1) {
        out_ += OWN_BACKGROUND;
        bg_ = -1;
    }
    if (regionTop_ != shift.top || regionBottom_ != shift.bottom) {
        out_ += "\x1b[";
        append(out_, shift.top + 1);
        out_ += ';';
        append(out_, shift.bottom + 1);
        out_ += 'r';
        regionTop_ = shift.top;
        regionBottom_ = shift.bottom;
        col_ = row_ = -1;
    }
    auto first = shown_.cells.begin() + shift.top, end = shown_.cells.begin() + shift.bottom + 1;
    // A line feed or reverse index keeps the column: the cursor goes to the
    // margin where it stands, unless the row's start is as near (an erase of
    // the whole line from elsewhere takes one byte more).
    int resentFrom;
    const bool keepColumn = col_ >= 0 && col_ < COLS && size.cols == COLS &&
                            motion(col_, margin, resentFrom).size() + 1 <= motion(0, margin, resentFrom).size();
    moveTo(column >= 0 && (lines == NewLines::Painted || size.cols == COLS) ? column : keepColumn ? col_ : 0, margin);
    if (shift.lines > 0) {
        out_.append(std::size_t(distance), '\n');
        std::move(first + distance, end, first);  // the lines that come in are filled below
    } else {
        for (int i = 0; i < distance; i++) out_ += "\x1bM";
        std::move_backward(first, end - distance, end);
    }
    TermCell unknown;
    unknown.kind = CellKind::Unknown;
    for (int r = cameIn; r < cameIn + distance; r++) {
        Row &row = shown_.cells[std::size_t(r)];
        row.fill(unknown);
        if (lines == NewLines::Painted) continue;
        if (row_ != r || size.cols > COLS) moveTo(0, r);
        pen(fill);
        if (size.cols > COLS)
            out_ += Sequence().csi(COLS, 'X').view();
        else
            out_ += col_ == 0 ? "\x1b[K" : "\x1b[2K";
        fill.fg = keptfg(fill);
        row.fill(fill);
    }
}

// A scroll region stays set from one frame to the next, so that the next
// move of the same band needs none; a new screen starts without it.
void Renderer::fullScreenRegion() {
    if (regionTop_ < 0) return;
    out_ += "\x1b[r";
    regionTop_ = regionBottom_ = -1;
    col_ = row_ = -1;
}

// The changed cells of each row, with both halves, old and new, of any wide
// glyph among them: drawing over either half of a wide glyph blanks the other
// half in the terminal. What a row sends painted in place is counted from its
// changed cells before they are widened, as the cells themselves differ.
Renderer::Changed Renderer::changes(const TermPicture &want, int keptTop, int keptBottom, bool besideBand) const {
    Changed changed;
    int rows = 0;
    // The rests of the changed cells, or-ed and and-ed together: where they
    // agree on the pen, every changed cell takes one pen.
    std::uint32_t restsOr = 0, restsAnd = ~std::uint32_t(0);
    for (int row = 0; row < ROWS; row++) {
        const Row &w = want.cells[row];
        const Row &s = shown_.cells[row];
        std::array<bool, COLS> &dirty = changed.cells[row];
        changed.first[row] = COLS;
        changed.last[row] = -1;
        if ((row >= keptTop && row <= keptBottom) || std::memcmp(w.data(), s.data(), sizeof w) == 0) continue;
        int bytes = 0;
        bool inRun = false;
        std::uint32_t kinds = 0;
        for (int c = 0; c < COLS; c++) {
            const CellWords now = wordsof(w[c]), then = wordsof(s[c]);
            const bool differs = !looksame(now, then);
            dirty[c] = differs;
            bytes += differs ? (inRun ? 1 : MOVE_BYTES + 1) : 0;
            inRun = differs;
            if (!differs) continue;
            kinds |= now.rest | then.rest;
            restsOr |= now.rest;
            restsAnd &= now.rest;
        }
        changed.inPlace[row] = bytes;
        if (bytes == 0) continue;
        rows++;
        // Most changed rows hold no double-byte character where they changed.
        for (bool grew = (kinds & KIND_BITS) != kindword(CellKind::Narrow); grew;) {
            grew = false;
            for (int c = 0; c < COLS; c++) {
                if (!dirty[c]) continue;
                auto mark = [&](int other) {
                    if (other >= 0 && other < COLS && !dirty[other]) {
                        dirty[other] = grew = true;
                        restsOr |= wordsof(w[other]).rest;
                        restsAnd &= wordsof(w[other]).rest;
                    }
                };
                if (w[c].kind == CellKind::WideLeft || s[c].kind == CellKind::WideLeft) mark(c + 1);
                if (w[c].kind == CellKind::WideRight || s[c].kind == CellKind::WideRight) mark(c - 1);
            }
        }
        changed.first[row] = int(std::find(dirty.begin(), dirty.end(), true) - dirty.begin());
        changed.last[row] = int(dirty.rend() - std::find(dirty.rbegin(), dirty.rend(), true)) - 1;
    }
    // A change within one row (a cursor move, a placed character) gains too
    // little from another order to be worth trying it; but beside a band
    // about to move, where the order ends decides the way to its margin.
    const bool onePen = ((restsOr ^ restsAnd) & (FG_BITS | BG_BITS | UNDERLINE_BITS)) == 0;
    if (rows > 0 && restsOr == restsAnd) changed.oneRest = restsAnd;
    changed.severalRowsAndPens = (rows >= 2 || (rows == 1 && besideBand)) && !onePen && severalPens(want, changed);
    return changed;
}

// Whether the changed cells take more than one pen, told from the first of
// them in reading order (a right half goes with its left one).
bool Renderer::severalPens(const TermPicture &want, const Changed &changed) {
    const TermCell *first = nullptr;
    for (int row = 0; row < ROWS; row++) {
        for (int c = changed.first[row]; c <= changed.last[row]; c++) {
            const TermCell &cell = want.cells[row][c];
            if (!changed.cells[row][c] || cell.kind == CellKind::WideRight) continue;
            if (!first)
                first = &cell;
            else if (!samepen(*first, cell))
                return true;
        }
    }
    return false;
}

// Row by row is the natural order, but a screen whose rows each hold two
// colours (the drawing beside the ruler) would change the pen twice a row;
// sent one pen at a time, wherever its cells are, such a frame is much
// shorter. Both orders are tried when the changes span rows and pens, and the
// shorter goes out.
void Renderer::paintChanges(const TermPicture &want, const Changed &changed) {
    if (!changed.severalRowsAndPens) {
        paintInReadingOrder(want, changed);
        return;
    }
    keep(ordersStart_, &changed);
    paintInReadingOrder(want, changed);
    keep(shortestOrder_, &changed);
    auto keepShortest = [&] {
        if (out_.size() < shortestOrder_.out.size()) keep(shortestOrder_, &changed);
    };
    resume(ordersStart_, &changed);
    if (runs(changed) > NEAREST_RUNS) {
        paintByPen(want, changed, false);
        keepShortest();
    } else {
        paintByPen(want, changed, true);
        keepShortest();
        resume(ordersStart_, &changed);
        Changed left = changed;
        markWideRights(want, left);
        paintNearestFirst(want, left, nullptr);
        keepShortest();
    }
    resume(shortestOrder_, &changed);
}

int Renderer::runs(const Changed &changed) {
    int runs = 0;
    for (int row = 0; row < ROWS; row++)
        for (int c = changed.first[row]; c <= changed.last[row]; c++)
            runs += changed.cells[row][c] && (c == 0 || !changed.cells[row][c - 1]);
    return runs;
}

// A run of changed cells on a row (a whole screen changed, say) mostly needs
// neither a move nor a change of pen: such cells go out as their glyphs, as
// paintChanged would send them one by one.
void Renderer::paintInReadingOrder(const TermPicture &want, Changed left) {
    for (int row = 0; row < ROWS; row++) {
        for (int c = left.first[row]; c <= left.last[row]; c++) {
            if (!left.cells[row][c]) continue;
            // A narrow cell that needs no repeat count is reached first, as
            // painting it would: the run may then start with it.
            if (!repNarrow_ && want.cells[row][c].kind == CellKind::Narrow) moveTo(c, row);
            const int end =
                row == row_ ? sendRun(want.cells[std::size_t(row)], left.cells[row], c, left.last[row], left.oneRest)
                            : c;
            if (end > c)
                c = end - 1;
            else
                paintChanged(want, left.cells[row], c, row);
        }
    }
}

// Sends the cells from `col` on, up to `last` at most, while each is still to
// paint, narrow, not repeated and in the pen as it stands, and the cursor is
// at the first; returns the column after them. Each glyph's whole word is
// written at the output's end and the next one over its padding, which is
// cut off after the last. Where `everyRest` is the rest of every changed cell
// and the pen's, no cell needs its pen checked.
int Renderer::sendRun(const Row &want, std::array<bool, COLS> &left, int col, int last,
                      std::optional<std::uint32_t> everyRest) {
    if (col != col_ || repNarrow_) return col;
    Row &shown = shown_.cells[std::size_t(row_)];
    const std::size_t start = out_.size();
    out_.resize(start + std::size_t(last - col + 1) * TermCell::GLYPH_BYTES);
    char *bytes = out_.data() + start;
    std::size_t length = 0;
    auto take = [&](const CellWords &cell, const TermCell &glyph) {
        std::memcpy(bytes + length, &cell.glyph, sizeof cell.glyph);
        length += (cell.glyph & ~GLYPH_FIRST) == 0 ? std::size_t(cell.glyph != 0) : glyph.text().size();
    };
    // Most cells of a run have the pen's very rest; an unknown colour of the
    // pen matches none.
    const std::uint32_t penRest =
        restword(std::uint8_t(fg_), std::uint8_t(bg_), std::uint8_t(underline_), std::uint8_t(CellKind::Narrow));
    int end = col;
    // Only a cell of another rest can be a blank sent in a foreground not its
    // own, which the shadow may keep apart.
    bool blanks = false;
    if (everyRest == penRest) {
        for (; end <= last && left[end]; end++) take(wordsof(want[end]), want[end]);
    } else {
        for (; end <= last && left[end]; end++) {
            const CellWords cell = wordsof(want[end]);
            if (cell.rest != penRest) {
                if (want[end].kind != CellKind::Narrow || !inpen(want[end])) break;
                blanks = true;
            }
            take(cell, want[end]);
        }
    }
    out_.resize(start + length);
    if (end == col) return col;
    std::copy(want.begin() + col, want.begin() + end, shown.begin() + col);
    for (int c = col; c < end && blanks; c++)
        if (blank(want[c])) shown[c].fg = keptfg(want[c]);
    std::fill(left.begin() + col, left.begin() + end, false);
    passed(end, 1);
    return end;
}

// The pen in hand first, then the pen of the first cell left, until no
// changed cell is left.
// The right halves of wide glyphs are drawn with their left ones: orders
// that pick cells one by one take them off first.
void Renderer::markWideRights(const TermPicture &want, Changed &left) {
    for (int row = 0; row < ROWS; row++) {
        for (int c = left.first[row]; c <= left.last[row]; c++) {
            if (left.cells[row][c] && want.cells[row][c].kind == CellKind::WideRight)
                paintChanged(want, left.cells[row], c, row);
        }
    }
}

void Renderer::paintByPen(const TermPicture &want, Changed left, bool nearestFirst) {
    markWideRights(want, left);
    for (;;) {
        const TermCell *next = nullptr;
        bool inHand = false;
        for (int row = 0; row < ROWS && !inHand; row++) {
            for (int c = left.first[row]; c <= left.last[row] && !inHand; c++) {
                const TermCell &cell = want.cells[row][c];
                if (!left.cells[row][c]) continue;
                inHand = inpen(cell);
                if (!next || inHand) next = &cell;
            }
        }
        if (!next) break;
        if (nearestFirst && !inHand) next = &cheapestToReach(want, left);
        // Blanks take the foreground of any glyph on their background: a
        // glyph's pen serves both, where a blank's would change again for it.
        if (!inHand && blank(*next)) {
            for (int row = 0; row < ROWS; row++) {
                for (int c = left.first[row]; c <= left.last[row]; c++) {
                    const TermCell &cell = want.cells[row][c];
                    if (left.cells[row][c] && !blank(cell) && cell.kind != CellKind::WideRight &&
                        samepen(cell, *next) && blank(*next)) {
                        next = &cell;
                        pen(cell);
                    }
                }
            }
        }
        const TermCell passPen = *next;
        if (nearestFirst) {
            paintNearestFirst(want, left, &passPen);
            continue;
        }
        for (int row = 0; row < ROWS; row++) {
            for (int c = left.first[row]; c <= left.last[row]; c++) {
                if (left.cells[row][c] && samepen(want.cells[row][c], passPen))
                    paintChanged(want, left.cells[row], c, row);
            }
        }
    }
}

// The changed cell left that the move and the change of pen reach in the
// fewest bytes (the first in reading order among equals): the next pen is
// the one of cells near the cursor, where the cells of a far one would take
// a long way there and back.
const TermCell &Renderer::cheapestToReach(const TermPicture &want, const Changed &left) const {
    const TermCell *best = nullptr;
    std::size_t bestBytes = 0;
    for (int row = 0; row < ROWS; row++) {
        for (int c = left.first[row]; c <= left.last[row]; c++) {
            const TermCell &cell = want.cells[row][c];
            if (!left.cells[row][c] || (c > 0 && left.cells[row][c - 1] && samepen(want.cells[row][c - 1], cell)))
                continue;
            int resentFrom;
            const std::size_t bytes = motion(c, row, resentFrom).size() + penChange(cell).size();
            if (!best || bytes < bestBytes) {
                best = &cell;
                bestBytes = bytes;
            }
        }
    }
    return *best;
}

// The cells of one pen (`passPen`), each next the one the cursor reaches in
// the fewest bytes, among equals one on the cursor's row, else the first in
// reading order: a few cells scattered over two rows either side of a scroll
// region's margin are then reached without crossing it back and forth.
// Without a pen, each next the cell the move and the change of pen reach in
// the fewest bytes, whatever its pen: the cell a pass of one pen would leave
// for later may be the one right there in another.
void Renderer::paintNearestFirst(const TermPicture &want, Changed &left, const TermCell *passPen) {
    auto leftToPaint = [&](int col, int row) {
        return left.cells[row][col] && (!passPen || samepen(want.cells[row][col], *passPen));
    };
    for (;;) {
        int bestCol = -1, bestRow = -1;
        std::size_t bestBytes = 0;
        const bool atCursor = row_ >= 0 && col_ >= 0 && col_ < COLS && leftToPaint(col_, row_) &&
                              (passPen || inpen(want.cells[row_][col_]));
        if (atCursor) {
            bestCol = col_;
            bestRow = row_;
        }
        for (int row = 0; row < ROWS && !atCursor; row++) {
            for (int c = left.first[row]; c <= left.last[row]; c++) {
                const TermCell &cell = want.cells[row][c];
                if (!leftToPaint(c, row) || (c > 0 && leftToPaint(c - 1, row) && samepen(want.cells[row][c - 1], cell)))
                    continue;
                int resentFrom;
                const std::size_t bytes = motion(c, row, resentFrom).size() + (passPen ? 0 : penChange(cell).size());
                if (bestCol < 0 || bytes < bestBytes || (bytes == bestBytes && row == row_ && bestRow != row_)) {
                    bestCol = c;
                    bestRow = row;
                    bestBytes = bytes;
                }
            }
        }
        if (bestCol < 0) return;
        paintChanged(want, left.cells[bestRow], bestCol, bestRow);
    }
}

// Paints the changed cell at `col` and takes it off what is `left` to paint
// in its row, with the cells after it that a repeat count paints too: the
// same glyph in the same pen, up to the last of them still to paint (those
// between already show it and are sent again as they are).
void Renderer::paintChanged(const TermPicture &want, std::array<bool, COLS> &left, int col, int row) {
    const Row &w = want.cells[row];
    Row &s = shown_.cells[row];
    s[col] = w[col];
    left[col] = false;
    if (w[col].kind == CellKind::WideRight) return;  // drawn with its left half
    paintCell(w[col], col, row);
    const int width = repeatable(w[col]);
    if (width == 0) return;
    auto first = w.begin() + col;
    int end = col + width;
    for (int next = end; next + width <= COLS && std::equal(first, first + width, w.begin() + next); next += width)
        if (left[next]) end = next + width;
    const int repeats = (end - col) / width - 1;
    const std::string rep = "\x1b[" + std::to_string(repeats) + "b";
    if (rep.size() >= std::size_t(repeats) * w[col].text().size()) return;
    out_ += rep;
    std::copy(first, w.begin() + end, s.begin() + col);
    std::fill(left.begin() + col, left.begin() + end, false);
    passed(end, width);
}

// The cursor after a glyph `width` columns wide that ends before column
// `end`. Autowrap is off: the terminal's last column keeps it after a narrow
// glyph; any other column passes it on, past the screen in a wider window.
// After a wide glyph in the last two columns it is not known where.
void Renderer::passed(int end, int width) {
    if (end < COLS || width_ > COLS)
        col_ = end;
    else
        col_ = width == 1 ? COLS - 1 : -1;
}

// How many columns a cell's glyph takes where the terminal would repeat it
// as it draws it, or 0: one character of a width the terminal agrees with.
int Renderer::repeatable(const TermCell &cell) const {
    const bool narrow = cell.kind == CellKind::Narrow && repNarrow_;
    const bool wide = cell.kind == CellKind::WideLeft && repWide_ && wideKnown_;
    if (!narrow && !wide) return 0;
    auto decoded = utf8::decodefirst(cell.text());
    if (!decoded || decoded->length != cell.text().size()) return 0;
    if (narrow) return ambiguousKnown_ || narrowglyph(cell.text()) == cell.text() ? 1 : 0;
    return alwayswide(cell.text()) ? 2 : 0;
}

// The cell needs no change of the pen as it stands.
bool Renderer::inpen(const TermCell &cell) const {
    return cell.bg == bg_ && int(cell.underline) == underline_ && (cell.fg == fg_ || blankfits(cell));
}

bool Renderer::blankfits(const TermCell &cell) const { return blank(cell) && fg_ >= 0 && fg_ != cell.bg; }

// A blank `cell` was sent in the pen. Where the cell's own foreground is not
// its background either, the terminal shows what the cell does, and the
// shadow keeps the cell as it is: it then equals the picture to the byte, so
// later frames find it unchanged by comparing whole rows.
std::uint8_t Renderer::keptfg(const TermCell &cell) const { return cell.fg != cell.bg ? cell.fg : std::uint8_t(fg_); }

void Renderer::keep(Painting &into, const Changed *changed) const {
    into.out = out_;
    if (!changed)
        into.shown = shown_;
    else
        for (int r = 0; r < ROWS; r++)
            if (changed->first[r] <= changed->last[r]) into.shown.cells[std::size_t(r)] = shown_.cells[std::size_t(r)];
    into.col = col_;
    into.row = row_;
    into.fg = fg_;
    into.bg = bg_;
    into.underline = underline_;
    into.regionTop = regionTop_;
    into.regionBottom = regionBottom_;
}

void Renderer::resume(const Painting &from, const Changed *changed) {
    if (!changed)
        shown_ = from.shown;
    else
        for (int r = 0; r < ROWS; r++)
            if (changed->first[r] <= changed->last[r]) shown_.cells[std::size_t(r)] = from.shown.cells[std::size_t(r)];
    out_ = from.out;
    col_ = from.col;
    row_ = from.row;
    fg_ = from.fg;
    bg_ = from.bg;
    underline_ = from.underline;
    regionTop_ = from.regionTop;
    regionBottom_ = from.regionBottom;
}

void Renderer::paintCell(const TermCell &cell, int col, int row) {
    // Most cells of a run follow the one before in its pen.
    if (col != col_ || row != row_) moveTo(col, row);
    if (!inpen(cell)) pen(cell);
    if (cell.kind == CellKind::WideLeft && wideKnown_ && alwayswide(cell.text())) {
        out_ += cell.text();
        passed(col + 2, 2);
        return;
    }
    if (cell.kind == CellKind::WideLeft) {
        out_ += "  ";
        col_ = col + 2 < COLS ? col + 2 : -1;
        moveTo(col, row);
        out_ += cell.text();
        col_ = -1;  // one column or two: the terminal's width table decides
        return;
    }
    out_ += cell.text();
    if (blank(cell)) shown_.cells[std::size_t(row)][std::size_t(col)].fg = keptfg(cell);
    passed(col + 1, 1);
}

// The shortest of the ways there: an absolute move, or from where the cursor
// is, line feeds or a move up or down, then a carriage return, an absolute
// column, a move right or left, backspaces, or the cells of the row reached
// sent again up to the target when they need no change of pen. Autowrap is off and
// the line feeds stay above the bottom row, so none of these scrolls.
void Renderer::moveTo(int col, int row) {
    if (row == row_ && col == col_) return;
    int resentFrom = -1;
    out_ += motion(col, row, resentFrom).view();
    for (int c = std::max(resentFrom, 0); resentFrom >= 0 && c < col; c++) {
        TermCell &cell = shown_.cells[std::size_t(row)][std::size_t(c)];
        if (blank(cell)) cell.fg = keptfg(cell);
    }
    col_ = col;
    row_ = row;
}

// The bytes of the shortest way to the cell, and where on its row the cells
// sent again start (-1: none are). The absolute move is at most 8 bytes, so
// the way chosen is always one a Sequence holds whole.
Sequence Renderer::motion(int col, int row, int &resentFrom) const {
    resentFrom = -1;
    if (row == row_ && col == col_) return {};
    // The absolute move is always at hand; it is built only where no other
    // way is shorter.
    std::size_t bestSize = 3 + (row > 0 || col > 0 ? Sequence::numberSize(row + 1) : 0) +
                           (col > 0 ? 1 + Sequence::numberSize(col + 1) : 0);
    Sequence best;
    bool absolute = true;
    // Inside a scroll region a line feed on its bottom margin scrolls it, and
    // moves up or down stop at its margins.
    const bool crossesMargin = regionTop_ >= 0 && ((row > row_ && row_ <= regionBottom_ && row > regionBottom_) ||
                                                   (row < row_ && row_ >= regionTop_ && row < regionTop_));
    const bool relative = row_ >= 0 && !crossesMargin;
    Sequence vertical;
    if (relative && row > row_) {
        if (Sequence::csiSize(row - row_) < std::size_t(row - row_))
            vertical.csi(row - row_, 'B');
        else
            vertical.add(std::size_t(row - row_), '\n');
    } else if (relative && row < row_) {
        vertical.csi(row_ - row, 'A');
    }
    // Then across: to the row's start, to the column by its number, or from
    // the column the cursor keeps. Each way is built only where its length
    // beats the best so far.
    auto across = [&](const Sequence &down) {
        auto consider = [&](std::size_t tail, auto add) {
            if (down.size() + tail >= bestSize) return;
            best = down;
            add(best);
            bestSize = best.size();
            absolute = false;
        };
        consider(col > 0 ? 1 + Sequence::csiSize(col) : 1, [&](Sequence &way) {
            way.add('\r');
            if (col > 0) way.csi(col, 'C');
        });
        consider(Sequence::csiSize(col + 1), [&](Sequence &way) { way.csi(col + 1, 'G'); });
        if (col_ < 0) return;
        if (col == col_) consider(0, [](Sequence &) {});
        if (col > col_) consider(Sequence::csiSize(col - col_), [&](Sequence &way) { way.csi(col - col_, 'C'); });
        if (col < col_) {
            consider(std::size_t(col_ - col), [&](Sequence &way) { way.add(std::size_t(col_ - col), '\b'); });
            consider(Sequence::csiSize(col_ - col), [&](Sequence &way) { way.csi(col_ - col, 'D'); });
        }
    };
    if (relative) across(vertical);
    // The row by its number, which no margin stops (every way from it is
    // longer than it).
    if (row != row_ && Sequence::csiSize(row + 1) < bestSize) across(Sequence().csi(row + 1, 'd'));
    if (relative) {
        // On the row reached, the cells up to the target sent again, from the
        // column the cursor keeps or from the row's start.
        auto considerResent = [&](const Sequence &before, int from) {
            if (from >= col || before.size() >= bestSize) return;
            Sequence way = before;
            if (resend(from, col, row, bestSize, way)) {
                best = way;
                bestSize = best.size();
                absolute = false;
                resentFrom = from;
            }
        };
        if (col_ >= 0) considerResent(vertical, col_);
        considerResent(Sequence(vertical).add('\r'), 0);
    }
    return absolute ? cup(col, row) : best;
}

// Adds to `way` the glyphs of cells from..to-1 of `row` as the terminal shows
// them, when each is one narrow glyph in the pen as it stands and the way
// then takes fewer than `limit` bytes (each glyph takes one at least, so a
// long way is given up before it is looked at).
bool Renderer::resend(int from, int to, int row, std::size_t limit, Sequence &way) const {
    if (way.size() + std::size_t(to - from) >= limit) return false;
    for (int c = from; c < to; c++) {
        const TermCell &cell = shown_.cells[std::size_t(row)][std::size_t(c)];
        if (cell.kind != CellKind::Narrow || !inpen(cell)) return false;
        way.add(cell.text());
        if (way.size() >= limit) return false;
    }
    return true;
}

void Renderer::pen(const TermCell &cell) {
    if (inpen(cell)) return;
    out_ += penChange(cell).view();
    if (!blankfits(cell)) fg_ = cell.fg;
    bg_ = cell.bg;
    underline_ = cell.underline ? 1 : 0;
}

Sequence Renderer::penChange(const TermCell &cell) const {
    if (inpen(cell)) return {};
    const int underline = cell.underline ? 1 : 0;
    Sequence change;
    change.add("\x1b[");
    const std::size_t start = change.size();
    auto add = [&](std::string_view param) {
        if (change.size() > start) change.add(';');
        change.add(param);
    };
    if (underline != underline_) add(underline ? "4" : "24");
    const std::array<char, 2> fg{'3', char('0' + cell.fg)}, bg{'4', char('0' + cell.bg)};
    if (cell.fg != fg_ && !blankfits(cell)) add({fg.data(), fg.size()});
    if (cell.bg != bg_) add({bg.data(), bg.size()});
    return change.add('m');
}

// After SGR 0: no underline, and colours that are the terminal's own, which
// no cell uses.
void Renderer::penReset() {
    fg_ = bg_ = -1;
    underline_ = 0;
}

// A cursor that goes back to where the frame found it may be saved before the
// frame (ESC 7) and restored after it (ESC 8), which takes four bytes
// whatever the distance; the pen comes back with it.
void Renderer::cursor(const TermPicture &want, const std::optional<Standing> &start) {
    if (want.cursorShown) {
        const bool back = start && start->col >= 0 && start->row >= 0 && want.cursorCol == start->col &&
                          want.cursorRow == start->row && (col_ != start->col || row_ != start->row);
        // The move sends bytes and may take the cells it sends again as shown
        // in the pen, on the row it ends on only.
        const std::size_t before = out_.size();
        std::optional<Row> rowBefore;
        if (back) rowBefore = shown_.cells[std::size_t(want.cursorRow)];
        moveTo(want.cursorCol, want.cursorRow);
        if (back && out_.size() - before > SAVE_CURSOR.size() + RESTORE_CURSOR.size()) {
            out_.resize(before);
            shown_.cells[std::size_t(want.cursorRow)] = *rowBefore;
            // A frame that begins by giving the pen the terminal's own
            // background (a wider window's scroll) saves the pen after that:
            // the next such scroll then finds it so already.
            const bool ownBackground = out_.starts_with(OWN_BACKGROUND);
            out_.insert(ownBackground ? OWN_BACKGROUND.size() : 0, SAVE_CURSOR);
            out_ += RESTORE_CURSOR;
            col_ = start->col;
            row_ = start->row;
            fg_ = start->fg;
            bg_ = ownBackground ? -1 : start->bg;
            underline_ = start->underline;
        }
        if (!cursorVisible_ || !cursorKnown_) out_ += "\x1b[?25h";
    } else if (cursorVisible_ || !cursorKnown_) {
        out_ += "\x1b[?25l";
    }
    cursorVisible_ = want.cursorShown;
    cursorKnown_ = true;
}

void Renderer::tooSmall(TerminalSize size) {
    if (showingTooSmall_ && size == tooSmallSize_) return;
    // On first finding the window too small, it is asked to grow to the
    // screen's size where it falls short (xterm's window operation, which
    // others honour or ignore); asked again at every change of a window the
    // user is sizing by hand, it would fight them.
    if (!showingTooSmall_) {
        out_ += "\x1b[8;";
        append(out_, std::max(size.rows, TextScreen::ROWS));
        out_ += ';';
        append(out_, std::max(size.cols, TextScreen::COLS));
        out_ += 't';
    }
    showingTooSmall_ = true;
    tooSmallSize_ = size;
    valid_ = false;
    penReset();
    col_ = row_ = -1;
    const std::string now = std::to_string(size.cols) + " x " + std::to_string(size.rows);
    std::vector<std::string> lines{fitted({"TEBRA needs 80 x 25: please enlarge the window (now " + now + ")",
                                           "80 x 25 needed, now " + now, "80 x 25 needed"},
                                          size.cols)};
    if (size.rows > 1) lines.push_back(fitted({TOO_SMALL_LEAVE, "q: leave"}, size.cols));
    out_ += "\x1b[?25l\x1b[0m";
    fullScreenRegion();
    out_ += "\x1b[2J";
    int row = std::max(size.rows, 2) / 2;  // 1-based: the lines sit about the middle
    for (const std::string &text : lines) {
        out_ += "\x1b[";
        append(out_, row++);
        out_ += ';';
        append(out_, (size.cols - int(text.size())) / 2 + 1);
        out_ += 'H';
        out_ += text;
    }
    cursorVisible_ = false;
    cursorKnown_ = true;
}

}  // namespace terminal
