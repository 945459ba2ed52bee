// What the terminal should show: the emulated screen as terminal cells, each
// with its glyph and colours. How wide a cell is comes from the PC-9801 cell
// model (a double-byte character takes two cells), never from the terminal's
// width table, and every glyph comes from the character tables, so nothing on
// the screen can reach the terminal as a control byte.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "hosts/terminal/gfxcells.h"
#include "platform/graphics.h"
#include "platform/textscreen.h"

class Machine;

namespace terminal {

enum class CellKind : std::uint8_t {
    Narrow,     // one glyph in one cell
    WideLeft,   // a double-byte character, drawn from this cell over the next
    WideRight,  // the cell a WideLeft covers; no glyph of its own
    Unknown,    // (shadow only) what the terminal shows there is not known
};

struct TermCell {
    static constexpr std::size_t GLYPH_BYTES = 8;
    std::array<char, GLYPH_BYTES> glyph{};  // UTF-8, NUL-padded
    std::uint8_t fg = 7, bg = 0;            // terminal colours 0..7
    bool underline = false;                 // the mouse pointer's mark beside the console cursor
    CellKind kind = CellKind::Narrow;

    // Both run for every cell of every row composed and painted.
    std::string_view text() const {
        std::uint64_t word;
        std::memcpy(&word, glyph.data(), sizeof word);
        if constexpr (std::endian::native == std::endian::little) {
            // The lowest zero byte of the word is the first flagged.
            const std::uint64_t zero = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
            return {glyph.data(), zero ? std::size_t(std::countr_zero(zero) / 8) : GLYPH_BYTES};
        }
        return {glyph.data(), ::strnlen(glyph.data(), GLYPH_BYTES)};
    }
    void setText(std::string_view utf8) {
        if (utf8.size() > GLYPH_BYTES) utf8 = "?";
        glyph.fill(0);
        std::copy(utf8.begin(), utf8.end(), glyph.begin());
    }
    // Every frame compares the whole screen with what the terminal shows, so
    // a cell compares as its bytes (the glyph is NUL-padded, and no byte of
    // the cell is padding), not field by field.
    bool operator==(const TermCell &other) const { return std::memcmp(this, &other, sizeof other) == 0; }
};
static_assert(std::has_unique_object_representations_v<TermCell>);

struct TermPicture {
    static constexpr int COLS = TextScreen::COLS, ROWS = TextScreen::ROWS;
    std::array<std::array<TermCell, COLS>, ROWS> cells{};
    // The terminal's cursor: the console cursor, or the mouse pointer.
    bool cursorShown = false;
    int cursorCol = 0, cursorRow = 0;
};

// How the terminal draws Unicode's ambiguous-width characters.
enum class AmbiguousWidth { Narrow, Wide };

// The parts of the machine the terminal shows.
struct ScreenView {
    const TextScreen &text;
    const GraphicsPlane &gfx;
    bool cursorShown;
    int cursorCol, cursorRow;
    bool pointerShown;
    int pointerX, pointerY;  // pixels of the 640 x 400 screen
};
ScreenView viewof(const Machine &machine);

class Composer {
public:
    explicit Composer(AmbiguousWidth ambiguous = AmbiguousWidth::Narrow) { setAmbiguous(ambiguous); }
    void setAmbiguous(AmbiguousWidth ambiguous);
    AmbiguousWidth ambiguous() const { return ambiguous_; }

    // Only the rows whose text, graphics or pointer changed since the last
    // picture are worked out again, and a row that moved by one (a scroll)
    // is copied from where it was.
    const TermPicture &compose(const ScreenView &view);

private:
    // For each row of a picture: composed afresh, kept as it is, or the
    // number of the row of the last picture whose cells it takes.
    static constexpr int COMPOSE = -1, KEEP = -2;
    // Whether `row` of the text planes holds what row `old` held at the last
    // picture.
    bool holds(const TextScreen &text, int row, int old) const;
    int movedfrom(const TextScreen &text, int row) const;
    void takemoved(std::array<int, TermPicture::ROWS> &from);
    void composeRow(const ScreenView &view, int row);
    void narrowCell(TermCell &cell, std::string_view glyph, std::uint8_t attr, const GfxCell &behind);
    int leftcell(int col, int row) const;
    void highlight(int col, int row);
    std::string_view kanji(std::uint16_t jis);

    AmbiguousWidth ambiguous_;
    // Each single-byte code's glyph as a cell holds it, in the width chosen
    // for ambiguous glyphs; none for a blank, through which the graphics
    // behind may show.
    using Glyph = std::array<char, TermCell::GLYPH_BYTES>;
    std::array<Glyph, 256> singles_;
    GfxCells gfx_;
    std::unordered_map<std::uint16_t, std::string> kanjiGlyphs_;
    TermPicture picture_;
    // What picture_ was composed from: the text planes, and the row the
    // pointer's highlight went on (-1: none).
    bool composed_ = false;
    std::array<std::uint8_t, TextScreen::PLANE_BYTES> codes_{}, attrs_{};
    int highlightRow_ = -1;
};

}  // namespace terminal
