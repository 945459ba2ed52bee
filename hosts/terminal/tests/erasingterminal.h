// A terminal that may erase without the pen's background: libvterm's parser
// and state (cursor, pen, margins, modes) over a grid of its own, whose erased
// cells and the lines a scroll brings in take the pen's background only where
// the terminal is said to do so. GNU screen without bce does neither; kitty
// erases in the pen but fills a scroll's new line in its own colours.
#pragma once
#include <vterm.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.h"

namespace terminal::termtest {

class ErasingTerminal {
public:
    struct Fills {
        bool erase;   // erase in display, line and characters take the pen's background
        bool scroll;  // the lines a scroll brings in take it
    };
    struct Cell {
        std::string text;      // "" for a wide glyph's right half
        int fg = -1, bg = -1;  // palette indices, -1 for the terminal's own colours
    };

    ErasingTerminal(Fills fills, int cols = 80, int rows = 25)
        : fills_(fills), cols_(cols), rows_(rows), cells_(std::size_t(cols * rows)) {
        vt_ = vterm_new(rows, cols);
        state_ = vterm_obtain_state(vt_);
        static const VTermStateCallbacks callbacks = {&ErasingTerminal::putglyph,
                                                      nullptr,
                                                      &ErasingTerminal::scrollrect,
                                                      &ErasingTerminal::moverect,
                                                      &ErasingTerminal::erase,
                                                      nullptr,
                                                      nullptr,
                                                      nullptr,
                                                      nullptr,
                                                      nullptr,
                                                      nullptr};
        vterm_state_set_callbacks(state_, &callbacks, this);
        vterm_state_reset(state_, 1);
        vterm_set_utf8(vt_, 1);
        feed("\x1b[?7l");
    }
    ~ErasingTerminal() { vterm_free(vt_); }
    ErasingTerminal(const ErasingTerminal &) = delete;
    ErasingTerminal &operator=(const ErasingTerminal &) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    const Cell &cell(int col, int row) const { return cells_[std::size_t(row * cols_ + col)]; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }

private:
    Cell &at(int col, int row) { return cells_[std::size_t(row * cols_ + col)]; }
    static int index(const VTermColor &c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }
    // The pen's colours as a cell shows them, reverse video swapped.
    void penColours(int &fg, int &bg) const {
        VTermValue f, b, reverse;
        vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &f);
        vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &b);
        vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &reverse);
        fg = index(f.color);
        bg = index(b.color);
        if (reverse.boolean) std::swap(fg, bg);
    }
    void blank(VTermRect rect, bool inPen) {
        int fg = -1, bg = -1;
        if (inPen) penColours(fg, bg);
        for (int r = rect.start_row; r < rect.end_row; r++)
            for (int c = rect.start_col; c < rect.end_col; c++) at(c, r) = Cell{" ", -1, bg};
    }

    static int putglyph(VTermGlyphInfo *info, VTermPos pos, void *user) {
        auto *self = static_cast<ErasingTerminal *>(user);
        Cell cell;
        self->penColours(cell.fg, cell.bg);
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && info->chars[i]; i++) cell.text += utf8::encode(info->chars[i]);
        self->at(pos.col, pos.row) = cell;
        if (info->width == 2 && pos.col + 1 < self->cols_) {
            cell.text.clear();
            self->at(pos.col + 1, pos.row) = cell;
        }
        return 1;
    }
    static int moverect(VTermRect dest, VTermRect src, void *user) {
        auto *self = static_cast<ErasingTerminal *>(user);
        std::vector<Cell> moved;
        for (int r = src.start_row; r < src.end_row; r++)
            for (int c = src.start_col; c < src.end_col; c++) moved.push_back(self->at(c, r));
        std::size_t i = 0;
        for (int r = dest.start_row; r < dest.end_row; r++)
            for (int c = dest.start_col; c < dest.end_col; c++) self->at(c, r) = moved[i++];
        return 1;
    }
    static int erase(VTermRect rect, int, void *user) {
        auto *self = static_cast<ErasingTerminal *>(user);
        self->blank(rect, self->fills_.erase);
        return 1;
    }
    static int scrolledin(VTermRect rect, int, void *user) {
        auto *self = static_cast<ErasingTerminal *>(user);
        self->blank(rect, self->fills_.scroll);
        return 1;
    }
    static int scrollrect(VTermRect rect, int downward, int rightward, void *user) {
        vterm_scroll_rect(rect, downward, rightward, &ErasingTerminal::moverect, &ErasingTerminal::scrolledin, user);
        return 1;
    }

    Fills fills_;
    int cols_, rows_;
    std::vector<Cell> cells_;
    VTerm *vt_;
    VTermState *state_;
};

}  // namespace terminal::termtest
