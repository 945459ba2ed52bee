// A terminal emulator (libvterm) that the front end's output is played into,
// so tests can read back what a real terminal would show.
#pragma once
#include <vterm.h>

#include <string>
#include <string_view>
#include <utility>

namespace terminal::termtest {

class VtermScreen {
public:
    struct Cell {
        std::string text;  // UTF-8 of the cell's characters, "" for a wide glyph's right half
        int width;
        int fg, bg;  // palette indices, -1 when not an indexed colour
        bool underline;
    };

    // `alternateScreen` false: a terminal that ignores the alternate screen,
    // as GNU screen does without `altscreen on`.
    VtermScreen(int cols = 80, int rows = 25, bool alternateScreen = true) : cols_(cols) {
        vt_ = vterm_new(rows, cols);
        screen_ = vterm_obtain_screen(vt_);
        static const VTermScreenCallbacks callbacks = {
            nullptr, nullptr, nullptr, &VtermScreen::termprop, &VtermScreen::ring, nullptr, nullptr, nullptr};
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_enable_altscreen(screen_, alternateScreen ? 1 : 0);
        vterm_screen_reset(screen_, 1);
        vterm_set_utf8(vt_, 1);  // after the reset, which would clear it
        feed("\x1b[?7l");        // autowrap off, as the front end sets it
        vterm_output_set_callback(vt_, &VtermScreen::output, this);
    }
    ~VtermScreen() { vterm_free(vt_); }
    VtermScreen(const VtermScreen &) = delete;
    VtermScreen &operator=(const VtermScreen &) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    // What the terminal sent back since last asked: its answers to queries.
    std::string takeAnswers() { return std::exchange(answers_, {}); }

    Cell cell(int col, int row) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        Cell out{"", c.width, index(c.fg), index(c.bg), c.attrs.underline != 0};
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] && c.chars[i] != 0xFFFFFFFFu; i++)
            out.text += utf8(c.chars[i]);
        if (c.attrs.reverse) std::swap(out.fg, out.bg);
        return out;
    }
    // Cells of a row as text, a cell with no character read as a space, wide
    // glyphs once.
    std::string row(int r, int from = 0, int count = -1) const {
        std::string s;
        int end = count < 0 ? cols_ : from + count;
        for (int c = from; c < end; c++) {
            Cell cell = this->cell(c, r);
            s += cell.text.empty() ? " " : cell.text;
            if (cell.width == 2) c++;
        }
        return s;
    }
    int cursorCol() const { return cursor().col; }
    int cursorRow() const { return cursor().row; }
    bool cursorVisible() const { return cursorVisible_; }
    int bells() const { return bells_; }
    bool altScreen() const { return altScreen_; }
    int mouseMode() const { return mouse_; }

private:
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }
    static int index(const VTermColor &c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }
    static std::string utf8(std::uint32_t cp) {
        std::string s;
        if (cp < 0x80)
            s += char(cp);
        else if (cp < 0x800)
            s += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        else if (cp < 0x10000)
            s += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        else
            s += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
                  char(0x80 | (cp & 0x3F))};
        return s;
    }
    static int termprop(VTermProp prop, VTermValue *val, void *user) {
        auto *self = static_cast<VtermScreen *>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean;
        if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = val->boolean;
        if (prop == VTERM_PROP_MOUSE) self->mouse_ = val->number;
        return 1;
    }
    static void output(const char *bytes, std::size_t length, void *user) {
        static_cast<VtermScreen *>(user)->answers_.append(bytes, length);
    }
    static int ring(void *user) {
        static_cast<VtermScreen *>(user)->bells_++;
        return 1;
    }

    int cols_;
    VTerm *vt_;
    VTermScreen *screen_;
    bool cursorVisible_ = true, altScreen_ = false;
    int mouse_ = 0;
    int bells_ = 0;
    std::string answers_;
};

}  // namespace terminal::termtest
