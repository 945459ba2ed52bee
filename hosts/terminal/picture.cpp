#include "hosts/terminal/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "hosts/terminal/narrow.h"
#include "platform/charset.h"
#include "platform/machine.h"

namespace terminal {

ScreenView viewof(const Machine &m) {
    return ScreenView{
        m.text,      m.gfx,      m.console.cursorShown(), m.console.cursorCol(), m.console.cursorRow(), m.mouse.shown(),
        m.mouse.x(), m.mouse.y()};
}

namespace {
constexpr std::uint8_t BLACK = 0, WHITE = 7;

// The colours of a visible glyph in each attribute, looked up for every cell
// composed.
struct Colours {
    std::uint8_t fg, bg;
};
constexpr std::array<Colours, 256> GLYPH_COLOURS = [] {
    std::array<Colours, 256> colours{};
    for (int attr = 0; attr < 256; attr++) {
        auto colour = std::uint8_t(attrcolour(std::uint8_t(attr)));
        bool reverse = attr & ATTR_REVERSE;
        colours[std::size_t(attr)] = {reverse ? BLACK : colour, reverse ? colour : BLACK};
    }
    return colours;
}();

// The same, with no underline and one cell wide: the bytes of a cell after
// its glyph.
constexpr std::array<std::array<std::uint8_t, 4>, 256> GLYPH_RESTS = [] {
    std::array<std::array<std::uint8_t, 4>, 256> rests{};
    for (std::size_t attr = 0; attr < 256; attr++)
        rests[attr] = {GLYPH_COLOURS[attr].fg, GLYPH_COLOURS[attr].bg, 0, std::uint8_t(CellKind::Narrow)};
    return rests;
}();
static_assert(offsetof(TermCell, bg) == offsetof(TermCell, fg) + 1 &&
              offsetof(TermCell, underline) == offsetof(TermCell, fg) + 2 &&
              offsetof(TermCell, kind) == offsetof(TermCell, fg) + 3 && sizeof(TermCell) == offsetof(TermCell, fg) + 4);

void glyphcolours(TermCell &cell, std::uint8_t attr) {
    cell.fg = GLYPH_COLOURS[attr].fg;
    cell.bg = GLYPH_COLOURS[attr].bg;
}
}  // namespace

void Composer::setAmbiguous(AmbiguousWidth ambiguous) {
    ambiguous_ = ambiguous;
    composed_ = false;
    for (int code = 0; code < 256; code++) {
        const std::string_view glyph = charset::glyph(std::uint8_t(code));
        TermCell cell;
        cell.setText(ambiguous_ == AmbiguousWidth::Wide ? narrowglyph(glyph) : glyph);
        singles_[std::size_t(code)] = glyph == " " ? Glyph{} : cell.glyph;
    }
}

// The mouse pointer is the terminal's own cursor: the editor shows it and
// the console cursor one at a time, so a pointer move costs the terminal only
// a cursor motion. Should both be shown at once (the machine allows it: any
// bytes printed with the console's escape turn its cursor on), the console
// cursor keeps the terminal's cursor and the pointer's cell is highlighted
// instead. That highlight is not undone in place (it swaps
// colours), so the row it went on is composed afresh every time.
const TermPicture &Composer::compose(const ScreenView &view) {
    bool everything = gfx_.update(view.gfx) || !composed_;
    std::array<int, TermPicture::ROWS> from;
    for (int row = 0; row < TermPicture::ROWS; row++) {
        if (everything)
            from[row] = COMPOSE;
        else if (row != highlightRow_ && holds(view.text, row, row))
            from[row] = KEEP;
        else
            from[row] = movedfrom(view.text, row);
    }
    takemoved(from);
    for (int row = 0; row < TermPicture::ROWS; row++)
        if (from[row] == COMPOSE) composeRow(view, row);
    std::copy(std::begin(view.text.codes), std::end(view.text.codes), codes_.begin());
    std::copy(std::begin(view.text.attrs), std::end(view.text.attrs), attrs_.begin());
    composed_ = true;
    highlightRow_ = -1;
    picture_.cursorShown = view.cursorShown || view.pointerShown;
    if (view.pointerShown && !view.cursorShown) {
        picture_.cursorRow = std::clamp(pixelrow(view.pointerY), 0, TermPicture::ROWS - 1);
        picture_.cursorCol =
            leftcell(std::clamp(pixelcol(view.pointerX), 0, TermPicture::COLS - 1), picture_.cursorRow);
        return picture_;
    }
    picture_.cursorCol = std::clamp(view.cursorCol, 0, TermPicture::COLS - 1);
    picture_.cursorRow = std::clamp(view.cursorRow, 0, TermPicture::ROWS - 1);
    if (view.pointerShown) {
        highlightRow_ = std::clamp(pixelrow(view.pointerY), 0, TermPicture::ROWS - 1);
        highlight(std::clamp(pixelcol(view.pointerX), 0, TermPicture::COLS - 1), highlightRow_);
    }
    return picture_;
}

// The first cell of the character at (col, row): the pointer on either half
// of a double-byte character marks the whole character.
int Composer::leftcell(int col, int row) const {
    return picture_.cells[row][col].kind == CellKind::WideRight && col > 0 ? col - 1 : col;
}

bool Composer::holds(const TextScreen &text, int row, int old) const {
    const auto bytes = std::size_t(TextScreen::COLS * 2);
    const auto now = std::size_t(TextScreen::offset(0, row)), then = std::size_t(TextScreen::offset(0, old));
    return std::memcmp(text.codes + now, codes_.data() + then, bytes) == 0 &&
           std::memcmp(text.attrs + now, attrs_.data() + then, bytes) == 0;
}

// A row that now holds what the row below or above held (the view scrolled
// a line) can take that row's cells as composed, when the graphics behind
// the two rows are alike and no highlight went on the other row.
int Composer::movedfrom(const TextScreen &text, int row) const {
    for (int old : {row + 1, row - 1})
        if (old >= 0 && old < TermPicture::ROWS && old != highlightRow_ && holds(text, row, old) &&
            gfx_.samerow(row, old))
            return old;
    return COMPOSE;
}

// Each moved row is copied before its source is written over: the rows that
// take from below top down, those that take from above bottom up. Two rows
// that swapped would each overwrite the other's source, so they are composed.
void Composer::takemoved(std::array<int, TermPicture::ROWS> &from) {
    auto &cells = picture_.cells;
    for (int row = 1; row < TermPicture::ROWS; row++)
        if (from[row] == row - 1 && from[row - 1] == row) from[row] = from[row - 1] = COMPOSE;
    for (int row = 0; row + 1 < TermPicture::ROWS; row++)
        if (from[row] == row + 1) cells[row] = cells[row + 1];
    for (int row = TermPicture::ROWS - 1; row > 0; row--)
        if (from[row] == row - 1) cells[row] = cells[row - 1];
}

void Composer::composeRow(const ScreenView &view, int row) {
    auto &cells = picture_.cells[row];
    const TextScreen &text = view.text;
    const std::uint8_t *codes = text.codes + TextScreen::offset(0, row),
                       *attrs = text.attrs + TextScreen::offset(0, row);
    for (int col = 0; col < TermPicture::COLS; col++) {
        // Most cells: a visible single-byte code (second byte 00h) with a
        // glyph of its own, whatever the graphics behind.
        const std::uint8_t attr = attrs[2 * col];
        if (const Glyph &single = singles_[codes[2 * col]];
            codes[2 * col + 1] == 0 && (attr & ATTR_VISIBLE) && single != Glyph{}) {
            TermCell &cell = cells[std::size_t(col)];
            cell.glyph = single;
            std::memcpy(&cell.fg, &GLYPH_RESTS[attr], sizeof GLYPH_RESTS[attr]);
            continue;
        }
        const CodeCell code = text.codeCell(col, row);
        // The graphics behind are looked up only for the cells that may show
        // them.
        if (code.kind == CodeKind::Pair) {
            if (!(attr & ATTR_VISIBLE)) {
                narrowCell(cells[col], " ", attr, gfx_.at(col, row));
                narrowCell(cells[col + 1], " ", attr, gfx_.at(col + 1, row));
            } else {
                TermCell left;
                left.setText(kanji(code.jis));
                glyphcolours(left, attr);
                left.kind = CellKind::WideLeft;
                TermCell right = left;
                right.setText("");
                right.kind = CellKind::WideRight;
                cells[col] = left;
                cells[col + 1] = right;
            }
            col++;
        } else if (code.kind == CodeKind::Single) {
            narrowCell(cells[col], charset::glyph(code.code), attr, gfx_.at(col, row));
        } else {
            // Half of a double-byte character without its other half (one cut
            // by a later write, or split over two rows at column 79).
            narrowCell(cells[col], "?", attr, gfx_.at(col, row));
        }
    }
}

void Composer::narrowCell(TermCell &cell, std::string_view glyph, std::uint8_t attr, const GfxCell &behind) {
    auto colour = std::uint8_t(attrcolour(attr));
    bool reverse = attr & ATTR_REVERSE;
    bool blank = glyph == " " || !(attr & ATTR_VISIBLE);
    cell.kind = CellKind::Narrow;
    cell.underline = false;  // the pointer's mark of an earlier frame
    if (blank && reverse && (attr & ATTR_VISIBLE)) {
        cell.setText(" ");
        cell.fg = BLACK;
        cell.bg = colour;
        return;
    }
    if (blank) {
        // The graphics plane shows through a blank cell.
        if (behind.glyph.empty()) {
            cell.setText(" ");
            cell.fg = colour;
            cell.bg = BLACK;
        } else if (behind.solid) {
            cell.setText(" ");
            cell.fg = BLACK;
            cell.bg = behind.colour;
        } else {
            cell.setText(ambiguous_ == AmbiguousWidth::Wide ? narrowglyph(behind.glyph) : behind.glyph);
            cell.fg = behind.colour;
            cell.bg = BLACK;
        }
        return;
    }
    cell.setText(ambiguous_ == AmbiguousWidth::Wide ? narrowglyph(glyph) : glyph);
    glyphcolours(cell, attr);
}

// The mouse pointer beside a shown console cursor: the cell (both cells of a
// double-byte character) filled and underlined. A cell on black is filled
// with its own colour (black on white where that is black too); a cell with
// a background of its own, the highlighted item of a menu or an answer,
// keeps it, so the highlight stays visible under the pointer, and the
// underline marks the pointer there.
void Composer::highlight(int col, int row) {
    auto &cells = picture_.cells[row];
    col = leftcell(col, row);
    int last = cells[col].kind == CellKind::WideLeft ? col + 1 : col;
    for (int c = col; c <= last; c++) {
        TermCell &cell = cells[c];
        cell.underline = true;
        if (cell.bg != BLACK) continue;
        std::swap(cell.fg, cell.bg);
        if (cell.fg == cell.bg) {
            cell.fg = BLACK;
            cell.bg = WHITE;
        }
    }
}

std::string_view Composer::kanji(std::uint16_t jis) {
    auto it = kanjiGlyphs_.find(jis);
    if (it == kanjiGlyphs_.end()) it = kanjiGlyphs_.emplace(jis, charset::jisutf8(jis)).first;
    return it->second;
}

}  // namespace terminal
