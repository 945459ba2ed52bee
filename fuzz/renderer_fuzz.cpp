// The terminal renderer on arbitrary screens and changes: what it sends,
// played into a terminal emulator (libvterm), shows after every frame each
// cell of the picture it was given, in its colours, and the cursor as the
// picture has it. The renderer's shortcuts (scrolled bands, cells resent to
// move right, one pen at a time, a known cursor after the last column,
// repeat counts) must never show a different screen than painting every cell
// would.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>

#include "fuzz/check.h"
#include "hosts/terminal/picture.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/tests/textcells.h"
#include "hosts/terminal/tests/vtermscreen.h"

namespace {

using terminal::CellKind;
using terminal::TermPicture;
using terminal::termtest::putcode;
using terminal::termtest::putpair;

// A visible colour, reversed or not: what the console's escapes can set.
std::uint8_t attribute(FuzzedDataProvider &input) {
    return std::uint8_t(ATTR_VISIBLE |
                        (input.ConsumeIntegral<std::uint8_t>() & (ATTR_REVERSE | ATTR_RED | ATTR_GREEN | ATTR_BLUE)));
}

// A column or row from 0 to `last`, often one of the last few: the edges are
// where the cursor and the wide glyphs behave differently.
int place(FuzzedDataProvider &input, int last) {
    std::uint8_t b = input.ConsumeIntegral<std::uint8_t>();
    return b < 64 ? last - b % 4 : b % (last + 1);
}

// Rows top..bottom moved `lines` up (or down when negative), as a scrolled
// view moves them; the rows that come in keep what they held.
void shiftrows(TextScreen &text, int top, int bottom, int lines) {
    const int rowBytes = TextScreen::COLS * 2;
    for (std::uint8_t *plane : {text.codes, text.attrs}) {
        std::uint8_t *first = plane + top * rowBytes, *end = plane + (bottom + 1) * rowBytes;
        if (lines > 0)
            std::rotate(first, first + lines * rowBytes, end);
        else
            std::rotate(first, end + lines * rowBytes, end);
    }
}

void expectshown(const TermPicture &want, const terminal::termtest::VtermScreen &vt) {
    for (int row = 0; row < TermPicture::ROWS; row++) {
        for (int col = 0; col < TermPicture::COLS; col++) {
            const terminal::TermCell &cell = want.cells[std::size_t(row)][std::size_t(col)];
            if (cell.kind == CellKind::WideRight) continue;  // the terminal's width table decides
            auto shown = vt.cell(col, row);
            std::string text = shown.text.empty() ? " " : shown.text;
            FUZZ_CHECK(text == cell.text(), "cell %d,%d shows \"%s\", not \"%s\"", col, row, text.c_str(),
                       std::string(cell.text()).c_str());
            FUZZ_CHECK(shown.bg == cell.bg, "cell %d,%d background %d, not %d", col, row, shown.bg, cell.bg);
            FUZZ_CHECK(text == " " || shown.fg == cell.fg, "cell %d,%d colour %d, not %d", col, row, shown.fg, cell.fg);
            FUZZ_CHECK(shown.underline == cell.underline, "cell %d,%d underline %d", col, row, shown.underline);
            // A cursor over a blank takes its foreground: it must not be the background.
            FUZZ_CHECK(text != " " || cell.fg == cell.bg || (shown.fg >= 0 && shown.fg != shown.bg),
                       "blank %d,%d hides a cursor: colour %d on %d", col, row, shown.fg, shown.bg);
        }
    }
    FUZZ_CHECK(vt.cursorVisible() == want.cursorShown, "cursor visible %d", vt.cursorVisible());
    if (want.cursorShown)
        FUZZ_CHECK(vt.cursorCol() == want.cursorCol && vt.cursorRow() == want.cursorRow, "cursor at %d,%d, not %d,%d",
                   vt.cursorCol(), vt.cursorRow(), want.cursorCol, want.cursorRow);
}

// The mouse pointer shown alone is the terminal's cursor, on the first cell
// of a double-byte character under it.
void expectpointer(const TermPicture &want, const terminal::termtest::VtermScreen &vt, bool alone, int col, int row) {
    if (!alone) return;
    int first = want.cells[std::size_t(row)][std::size_t(col)].kind == CellKind::WideRight ? col - 1 : col;
    FUZZ_CHECK(vt.cursorVisible() && vt.cursorCol() == first && vt.cursorRow() == row,
               "the pointer at %d,%d is not the cursor (%d at %d,%d)", col, row, vt.cursorVisible(), vt.cursorCol(),
               vt.cursorRow());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const terminal::TerminalSize window{input.ConsumeBool() ? 80 : input.ConsumeIntegralInRange(81, 120),
                                        input.ConsumeIntegralInRange(25, 30)};
    TextScreen text;
    text.powerOn();
    GraphicsPlane gfx;
    terminal::Composer composer;
    terminal::Renderer renderer;
    // What the start-up probe may have learnt of the terminal (libvterm is
    // one that draws full-width glyphs wide and repeats narrow glyphs; it
    // repeats a wide glyph fewer times than asked, which the probe would see,
    // so it is never asked to).
    renderer.setWideKnown(input.ConsumeBool());
    renderer.setAmbiguousKnown(input.ConsumeBool());
    renderer.setRep(input.ConsumeBool(), false);
    terminal::termtest::VtermScreen vt(window.cols, window.rows);
    bool cursorShown = false, pointerShown = false;
    int cursorCol = 0, cursorRow = 0, pointerX = 0, pointerY = 0;
    auto frame = [&] {
        terminal::ScreenView view{text, gfx, cursorShown, cursorCol, cursorRow, pointerShown, pointerX, pointerY};
        const TermPicture &want = composer.compose(view);
        vt.feed(renderer.frame(want, window));
        expectshown(want, vt);
        expectpointer(want, vt, pointerShown && !cursorShown, pointerX / 8, pointerY / 16);
    };
    while (input.remaining_bytes() > 0) {
        const int col = place(input, TextScreen::COLS - 1);
        const int row = place(input, TextScreen::ROWS - 1);
        switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0: putcode(text, col, row, input.ConsumeIntegral<std::uint8_t>(), attribute(input)); break;
        case 1:
            if (col < TextScreen::COLS - 1)
                putpair(text, col, row, input.ConsumeIntegralInRange<std::uint8_t>(0x81, 0x9F),
                        input.ConsumeIntegralInRange<std::uint8_t>(0x40, 0xFC), attribute(input));
            break;
        case 2: {  // a run of one code, as frames and rules are
            std::uint8_t code = input.ConsumeIntegral<std::uint8_t>(), attr = attribute(input);
            int end = input.ConsumeIntegralInRange(col, TextScreen::COLS - 1);
            for (int c = col; c <= end; c++) putcode(text, c, row, code, attr);
            break;
        }
        case 3: {
            int bottom = input.ConsumeIntegralInRange(row, TextScreen::ROWS - 1);
            int span = bottom - row;
            if (span > 0) {
                int lines = input.ConsumeIntegralInRange(1, span);
                shiftrows(text, row, bottom, input.ConsumeBool() ? lines : -lines);
            }
            break;
        }
        case 4:
            cursorShown = input.ConsumeBool();
            cursorCol = col;
            cursorRow = row;
            break;
        case 5:
            pointerShown = input.ConsumeBool();
            pointerX = col * 8 + 4;
            pointerY = row * 16 + 8;
            break;
        case 6:
            gfx.setColour(input.ConsumeIntegralInRange(0, 7));
            gfx.rectangle(input.ConsumeIntegralInRange(0, 2), col * 8, row * 16,
                          input.ConsumeIntegralInRange(0, GraphicsPlane::WIDTH - 1),
                          input.ConsumeIntegralInRange(0, GraphicsPlane::HEIGHT - 1));
            break;
        default: frame();
        }
    }
    frame();
    return 0;
}
