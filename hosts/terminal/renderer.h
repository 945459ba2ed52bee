// The terminal picture as a byte stream: the renderer keeps a shadow of what
// the terminal shows and sends only the cells that changed, in one buffer per
// frame. Colours change only when they differ from the last ones sent (the
// cells go out one pen at a time when that is shorter than row by row); every
// cell carries an explicit background, so the screen reads the same on a light
// terminal theme. A double-byte character is drawn by blanking both its cells
// and putting the glyph at the left one; whatever comes next is positioned
// by column, since terminals disagree on how wide many of these glyphs are,
// unless the glyph is one whose width every terminal agrees on and this one
// was seen to draw it wide.
// When a band of rows moved up or down (the Sheet view scrolled, say) the
// terminal's scroll region moves them instead of a repaint.
#pragma once
#include <optional>
#include <string>

#include "hosts/terminal/picture.h"
#include "hosts/terminal/sequence.h"

namespace terminal {

struct TerminalSize {
    int cols = TermPicture::COLS, rows = TermPicture::ROWS;
    bool fits() const { return cols >= TermPicture::COLS && rows >= TermPicture::ROWS; }
    bool operator==(const TerminalSize &) const = default;
};

class Renderer {
public:
    // The terminal's contents are unknown (first frame, after a resize or a
    // suspend): the next frame clears and paints everything, or the request
    // for a larger window again, and sets the cursor's visibility afresh (the
    // way out of full screen showed it).
    void invalidate() {
        valid_ = false;
        showingTooSmall_ = false;
        cursorKnown_ = false;
    }

    // The terminal was seen to draw a full-width glyph two columns wide: the
    // glyphs every width table agrees on are then sent alone, the cursor
    // known to be past them.
    void setWideKnown(bool known) { wideKnown_ = known; }
    // The terminal was seen (or said) to draw ambiguous-width glyphs one
    // column wide, as the picture has them where it uses them.
    void setAmbiguousKnown(bool known) { ambiguousKnown_ = known; }
    // The terminal repeats the glyph before it (REP), a narrow one, a wide
    // one: a run of one glyph in one pen goes out as the glyph and a count,
    // where that is shorter and the glyph's width is one the terminal agrees
    // on.
    // The terminal erases in the pen's background (bce), as xterm does: a
    // clear in the colours of the commonest blank leaves those cells painted,
    // and so does erasing a line a scroll brought in. Without it (GNU screen
    // erases in the terminal's own colours) every cell is painted.
    void setErasesInColour(bool inColour) { erasesInColour_ = inColour; }
    void setRep(bool narrow, bool wide) {
        repNarrow_ = narrow;
        repWide_ = wide;
    }

    // The bytes that bring the terminal from what it shows to `want`.
    std::string frame(const TermPicture &want, TerminalSize size);

private:
    // Whether every cell of `want` looks as the terminal shows it already.
    bool showing(const TermPicture &want) const;
    void fullClear(const TermPicture &want, TerminalSize size);
    // The cells to paint, and for each row the columns between which they lie
    // (first above last where none), so that a few changes take few steps.
    struct Changed {
        std::array<std::array<bool, TermPicture::COLS>, TermPicture::ROWS> cells{};
        std::array<int, TermPicture::ROWS> first{}, last{};
        // About what painting each row where it stands sends.
        std::array<int, TermPicture::ROWS> inPlace{};
        // The changes span rows and pens.
        bool severalRowsAndPens = false;
        // Every changed cell has one rest (colours, underline and kind), this.
        std::optional<std::uint32_t> oneRest;
    };
    // What painting `want` over the shadow as it stands changes, found in one
    // pass over each row. Rows keptTop..keptBottom are left as they are;
    // `besideBand`: the rows lie beside a band about to move.
    Changed changes(const TermPicture &want, int keptTop = 0, int keptBottom = -1, bool besideBand = false) const;
    static bool severalPens(const TermPicture &want, const Changed &changed);
    // Rows top..bottom of the terminal whose contents move `lines` rows up
    // (positive) or down.
    struct Shift {
        int top, bottom, lines;
        int gain;  // about how many bytes the move saves
        // The rows that look, once moved, as they should (none is repaired).
        int alikeTop, alikeBottom;
        int distance() const { return lines > 0 ? lines : -lines; }
        // The margin the scroll is made on, and the first of the lines it brings in.
        int margin() const { return lines > 0 ? bottom : top; }
        int cameIn() const { return lines > 0 ? bottom - distance() + 1 : top; }
    };
    // `looksKnown`: the rows whose looks in shownLook_ are those of the shadow's rows.
    std::optional<Shift> shiftedBand(const TermPicture &want, const Changed &inPlace,
                                     const std::array<bool, TermPicture::ROWS> &looksKnown);
    void paintShifted(const TermPicture &want, const Shift &shift, TerminalSize size, const Changed &inPlace);
    // How the lines a scroll brings in get their colours.
    enum class NewLines { Painted, ErasedInCommonest, ErasedInPen };
    // `commonest`: the blank most common in the lines that come in; `column`:
    // where on the margin the cursor scrolls (-1: where it costs least to
    // reach; a wider window erases its lines from their first column).
    void scroll(const Shift &shift, TerminalSize size, NewLines lines, const TermCell &commonest, int column = -1);
    void paintChanges(const TermPicture &want, const Changed &changed);
    void paintInReadingOrder(const TermPicture &want, Changed left);
    int sendRun(const std::array<TermCell, TermPicture::COLS> &want, std::array<bool, TermPicture::COLS> &left, int col,
                int last, std::optional<std::uint32_t> everyRest);
    static int runs(const Changed &changed);
    void paintByPen(const TermPicture &want, Changed left, bool nearestFirst);
    const TermCell &cheapestToReach(const TermPicture &want, const Changed &left) const;
    void paintNearestFirst(const TermPicture &want, Changed &left, const TermCell *passPen);
    void markWideRights(const TermPicture &want, Changed &left);
    void paintChanged(const TermPicture &want, std::array<bool, TermPicture::COLS> &left, int col, int row);
    bool inpen(const TermCell &cell) const;
    bool blankfits(const TermCell &cell) const;
    std::uint8_t keptfg(const TermCell &cell) const;
    // What painting changes, kept to try another order from the same start.
    struct Painting {
        std::string out;
        TermPicture shown;
        int col, row, fg, bg, underline;
        int regionTop, regionBottom;
    };
    // Keeps what painting changed so far, of the shadow the rows that hold
    // `changed` only where given (painting them changes no other).
    void keep(Painting &into, const Changed *changed = nullptr) const;
    void resume(const Painting &from, const Changed *changed = nullptr);
    // Where the cursor and the pen stand, as a frame found them.
    struct Standing {
        int col, row, fg, bg, underline;
    };
    void paintCell(const TermCell &cell, int col, int row);
    void passed(int end, int width);
    int repeatable(const TermCell &cell) const;
    void moveTo(int col, int row);
    Sequence motion(int col, int row, int &resentFrom) const;
    bool resend(int from, int to, int row, std::size_t limit, Sequence &way) const;
    void pen(const TermCell &cell);
    Sequence penChange(const TermCell &cell) const;
    void penReset();
    void cursor(const TermPicture &want, const std::optional<Standing> &start);
    void tooSmall(TerminalSize size);
    void fullScreenRegion();

    std::string out_;
    TermPicture shown_;
    // Where the orders tried for one set of changes start, and the shortest
    // so far; the same for the ways of moving a band, and where its rows
    // beside were painted first. Kept here, so that no frame makes them anew.
    Painting ordersStart_{}, shortestOrder_{};
    Painting shiftStart_{}, shiftBest_{}, besideStart_{};
    bool valid_ = false;
    // A fingerprint of each row of the shadow, kept from the frame that
    // worked out its picture's (the search for a scroll needs both sides').
    std::array<std::uint64_t, TermPicture::ROWS> shownLook_{};
    std::array<bool, TermPicture::ROWS> shownLookKnown_{};
    bool showingTooSmall_ = false;
    TerminalSize tooSmallSize_;
    // The terminal cursor as last left, -1 when unknown; in a window wider
    // than the screen the column may be the one right of it.
    int col_ = -1, row_ = -1;
    int width_ = TermPicture::COLS;  // the window's, in columns
    // The pen as last set, -1 when unknown.
    int fg_ = -1, bg_ = -1, underline_ = -1;
    bool cursorVisible_ = true;
    bool cursorKnown_ = false;
    bool wideKnown_ = false;
    bool ambiguousKnown_ = false;
    bool repNarrow_ = false, repWide_ = false;
    bool erasesInColour_ = true;
    // The scroll region the terminal was last given, -1 for none (the whole
    // screen).
    int regionTop_ = -1, regionBottom_ = -1;
};

}  // namespace terminal
