#include "hosts/terminal/renderer.h"

#include <algorithm>
#include <vector>

namespace terminal {

namespace {

constexpr int COLS = TermPicture::COLS, ROWS = TermPicture::ROWS;

using Row = std::array<TermCell, COLS>;

void append(std::string &out, int n) { out += std::to_string(n); }

constexpr const char *TOO_SMALL_LEAVE = "or press q to leave (changes go to an emergency file)";

// `text` when it fits in `cols` columns, else `shorter`, cut if need be.
std::string fitted(const std::string &text, const std::string &shorter, int cols) {
    std::string out = int(text.size()) <= cols ? text : shorter;
    if (int(out.size()) > cols) out.resize(std::size_t(std::max(cols, 0)));
    return out;
}

}  // namespace

std::string Renderer::frame(const TermPicture &want, TerminalSize size) {
    out_.clear();
    if (!size.fits()) {
        tooSmall(size);
        return out_;
    }
    if (showingTooSmall_) {
        showingTooSmall_ = false;
        valid_ = false;
    }
    if (!valid_) fullClear();
    else scrollIfMoved(want);
    for (int row = 0; row < ROWS; row++) paintRow(want, row);
    if (!out_.empty() && (cursorVisible_ || !cursorKnown_)) {
        // A cursor dancing over the cells while they are drawn would flicker.
        out_.insert(0, "\x1b[?25l");
        cursorVisible_ = false;
        cursorKnown_ = true;
    }
    cursor(want);
    return out_;
}

void Renderer::fullClear() {
    out_ += "\x1b[0m\x1b[2J";
    penReset();
    col_ = row_ = -1;
    for (Row &row : shown_.cells)
        for (TermCell &cell : row) cell.kind = CellKind::Unknown;
    valid_ = true;
}

void Renderer::scrollIfMoved(const TermPicture &want) {
    int stay = 0, up = 0, down = 0;
    for (int r = SCROLL_TOP; r <= SCROLL_BOTTOM; r++) {
        stay += want.cells[r] == shown_.cells[r];
        if (r < SCROLL_BOTTOM) up += want.cells[r] == shown_.cells[r + 1];
        if (r > SCROLL_TOP) down += want.cells[r] == shown_.cells[r - 1];
    }
    const int half = (SCROLL_BOTTOM - SCROLL_TOP) / 2;
    if (up > stay && up >= half) scroll(1);
    else if (down > stay && down >= half) scroll(-1);
}

// Scrolls the Sheet rows by one line, up (the view moved forward) or down,
// with a line feed at the bottom margin or a reverse index at the top one,
// which every terminal with scroll regions knows.
void Renderer::scroll(int lines) {
    out_ += "\x1b[";
    append(out_, SCROLL_TOP + 1);
    out_ += ';';
    append(out_, SCROLL_BOTTOM + 1);
    out_ += 'r';
    col_ = row_ = -1;
    if (lines > 0) {
        moveTo(0, SCROLL_BOTTOM);
        out_ += '\n';
        std::rotate(shown_.cells.begin() + SCROLL_TOP, shown_.cells.begin() + SCROLL_TOP + 1,
                    shown_.cells.begin() + SCROLL_BOTTOM + 1);
    } else {
        moveTo(0, SCROLL_TOP);
        out_ += "\x1bM";
        std::rotate(shown_.cells.begin() + SCROLL_TOP, shown_.cells.begin() + SCROLL_BOTTOM,
                    shown_.cells.begin() + SCROLL_BOTTOM + 1);
    }
    out_ += "\x1b[r";
    col_ = row_ = -1;
    // The line that came in is blank in the terminal's own background.
    for (TermCell &cell : shown_.cells[lines > 0 ? SCROLL_BOTTOM : SCROLL_TOP]) cell.kind = CellKind::Unknown;
}

void Renderer::paintRow(const TermPicture &want, int row) {
    const Row &w = want.cells[row];
    Row &s = shown_.cells[row];
    std::array<bool, COLS> dirty{};
    for (int c = 0; c < COLS; c++) dirty[c] = !(w[c] == s[c]);
    // Drawing over either half of a wide glyph blanks the other half in the
    // terminal, so both halves, old and new, are drawn together.
    for (bool grew = true; grew;) {
        grew = false;
        for (int c = 0; c < COLS; c++) {
            if (!dirty[c]) continue;
            auto mark = [&](int other) {
                if (other >= 0 && other < COLS && !dirty[other]) dirty[other] = grew = true;
            };
            if (w[c].kind == CellKind::WideLeft || s[c].kind == CellKind::WideLeft) mark(c + 1);
            if (w[c].kind == CellKind::WideRight || s[c].kind == CellKind::WideRight) mark(c - 1);
        }
    }
    for (int c = 0; c < COLS; c++) {
        if (!dirty[c]) continue;
        s[c] = w[c];
        if (w[c].kind == CellKind::WideRight) continue;   // drawn with its left half
        paintCell(w[c], c, row);
    }
}

void Renderer::paintCell(const TermCell &cell, int col, int row) {
    moveTo(col, row);
    pen(cell);
    if (cell.kind == CellKind::WideLeft) {
        out_ += "  ";
        col_ = col + 2 < COLS ? col + 2 : -1;
        moveTo(col, row);
        out_ += cell.text();
        col_ = -1;   // one column or two: the terminal's width table decides
        return;
    }
    out_ += cell.text();
    col_ = col + 1 < COLS ? col + 1 : -1;   // autowrap is off: the last column keeps the cursor
}

void Renderer::moveTo(int col, int row) {
    if (row == row_ && col == col_) return;
    if (row == row_ && col_ > col && col_ - col <= 2) {
        out_.append(std::size_t(col_ - col), '\b');
    } else {
        out_ += "\x1b[";
        append(out_, row + 1);
        out_ += ';';
        append(out_, col + 1);
        out_ += 'H';
    }
    col_ = col;
    row_ = row;
}

void Renderer::pen(const TermCell &cell) {
    const int underline = cell.underline ? 1 : 0;
    if (cell.fg == fg_ && cell.bg == bg_ && underline == underline_) return;
    std::string params;
    auto add = [&params](const std::string &param) {
        if (!params.empty()) params += ';';
        params += param;
    };
    if (underline != underline_) add(underline ? "4" : "24");
    if (cell.fg != fg_) add(std::string{'3', char('0' + cell.fg)});
    if (cell.bg != bg_) add(std::string{'4', char('0' + cell.bg)});
    out_ += "\x1b[" + params + 'm';
    fg_ = cell.fg;
    bg_ = cell.bg;
    underline_ = underline;
}

// After SGR 0: no underline, and colours that are the terminal's own, which
// no cell uses.
void Renderer::penReset() {
    fg_ = bg_ = -1;
    underline_ = 0;
}

void Renderer::cursor(const TermPicture &want) {
    if (want.cursorShown) {
        moveTo(want.cursorCol, want.cursorRow);
        if (!cursorVisible_ || !cursorKnown_) out_ += "\x1b[?25h";
    } else if (cursorVisible_ || !cursorKnown_) {
        out_ += "\x1b[?25l";
    }
    cursorVisible_ = want.cursorShown;
    cursorKnown_ = true;
}

void Renderer::tooSmall(TerminalSize size) {
    if (showingTooSmall_ && size == tooSmallSize_) return;
    showingTooSmall_ = true;
    tooSmallSize_ = size;
    valid_ = false;
    penReset();
    col_ = row_ = -1;
    const std::string request = "TEBRA needs 80 x 25: please enlarge the window (now " + std::to_string(size.cols) +
                                " x " + std::to_string(size.rows) + ")";
    std::vector<std::string> lines{fitted(request, "80 x 25 needed", size.cols)};
    if (size.rows > 1) lines.push_back(fitted(TOO_SMALL_LEAVE, "q: leave", size.cols));
    out_ += "\x1b[?25l\x1b[0m\x1b[2J";
    int row = std::max(size.rows, 2) / 2;   // 1-based: the lines sit about the middle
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
