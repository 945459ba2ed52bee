#include "region/textentry.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "widgets/menubar.h"
#include "widgets/lineedit.h"
#include "platform/pc98.h"
#include "region/region.h"
#include "screen/cells.h"
#include "screen/frame.h"

#include <cstring>

namespace {

constexpr int TEXT_BUFFER_BYTES = 80;
// The prompt takes columns 0..11 of the prompt row; the field follows it.
constexpr std::int16_t FIELD_COL = 12;
constexpr int FIELD_MARGIN = 14;
// Vertical text: one Block row of two bytes per character, at most 24.
constexpr int VERTICAL_ROWS = 24;

const char *const EMPTY_SLOT = "*        ";
const char *const TEXTMENU_LABELS[8] = {
    MSG_TEXTMENU_HORIZONTAL,
    MSG_TEXTMENU_VERTICAL,
    MSG_TEXTMENU_SINGLE,
    MSG_TEXTMENU_BACK,
    EMPTY_SLOT,
    EMPTY_SLOT,
    EMPTY_SLOT,
    EMPTY_SLOT,
};

const char *kindname(std::uint8_t kind) {
    switch (kind) {
    case TEXT_HORIZONTAL: return MSG_MODE_HORIZONTAL;
    case TEXT_VERTICAL: return MSG_MODE_VERTICAL;
    case TEXT_SINGLE: return MSG_MODE_SINGLE;
    default: return MSG_MODE_UNKNOWN;
    }
}

std::int16_t promptrow() { return static_cast<std::int16_t>(ed.statusRow - 1); }

// The bytes of the character that starts at text[i]: 2 for a lead byte.
int charbytes(const std::uint8_t *text, int i) { return kanjitype(text[i], BYTE_SINGLE) == BYTE_LEAD ? 2 : 1; }

// Reads one line at the prompt; its length, 0 for Esc or an empty line.
std::int16_t readtext(std::uint8_t text[TEXT_BUFFER_BYTES]) {
    dispcursor(CURSOR_OFF);
    clrrow(24);
    clrrow(promptrow());
    consolegoto(0, promptrow());
    dispstr(MSG_TEXT_PROMPT);
    std::memset(text, 0, TEXT_BUFFER_BYTES);
    std::int16_t n = lineedit(reinterpret_cast<char *>(text), FIELD_COL, promptrow(),
                              static_cast<std::int16_t>(ed.sheetWidth - FIELD_MARGIN), ed.textHistory);
    // The prompt stood on the last Sheet row: while the text is placed that row
    // shows the Sheet again, not a blank that looks like lost drawing.
    redrawrows(promptrow(), promptrow());
    dispruler();
    dispcursor(CURSOR_POINTER);
    return n;
}

void placehorizontal(const std::uint8_t *text, std::int16_t n) {
    std::memcpy(ed.clipBuffer, text, n);
    ed.clipRows = 1;
    ed.clipCols = n;
    placeblock(ed.clipBuffer, clipshape(), FIELD_COL, promptrow(), UNDO_FIRST);
}

// Each character a row: a double-byte one as its two bytes, a single byte
// followed by a space. The preview ends on the prompt row.
void placevertical(const std::uint8_t *text, std::int16_t n) {
    std::int16_t rows = 0;
    for (int i = 0; i < n && rows < VERTICAL_ROWS; rows++) {
        std::uint8_t *row = ed.clipBuffer + rows * 2;
        int bytes = charbytes(text, i);
        row[0] = text[i];
        row[1] = bytes == 2 ? text[i + 1] : 0x20;
        i += bytes;
    }
    ed.clipCols = 2;
    ed.clipRows = rows;
    placeblock(ed.clipBuffer, clipshape(), FIELD_COL, static_cast<std::int16_t>(ed.statusRow - rows), UNDO_FIRST);
}

// One placement per character; the next one starts right of where the pointer
// was left, while that stays on the Sheet. A placement given up skips only its
// character.
void placesingly(const std::uint8_t *text, std::int16_t n) {
    std::int16_t x = FIELD_COL, y = promptrow();
    for (int i = 0; i < n;) {
        int bytes = charbytes(text, i);
        std::memcpy(ed.clipBuffer, text + i, bytes);
        ed.clipRows = 1;
        ed.clipCols = static_cast<std::int16_t>(bytes);
        placeblock(ed.clipBuffer, clipshape(), x, y, UNDO_FIRST);
        getcursor(x, y);
        if (x < ed.sheetWidth - bytes) x = static_cast<std::int16_t>(x + bytes);
        i += bytes;
    }
}

void showsubmenu() {
    menubar(TEXTMENU_LABELS);
    menukeys(TEXTMENU_LABELS);
}

}  // namespace

EditorMode textentry(std::uint8_t kind) {
    dispmode(kindname(kind));
    std::uint8_t text[TEXT_BUFFER_BYTES];
    for (;;) {
        std::int16_t n = readtext(text);
        if (n <= 0) {
            redrawrows(1, promptrow());
            return MODE_DOT;
        }
        switch (kind) {
        case TEXT_HORIZONTAL: placehorizontal(text, n); break;
        case TEXT_VERTICAL: placevertical(text, n); break;
        case TEXT_SINGLE: placesingly(text, n); break;
        default: break;
        }
    }
}

void textmenu() {
    std::int16_t selection = 1;
    showsubmenu();
    for (;;) {
        if (dos_keywaiting()) dos_flushkeys();
        std::uint8_t key = choosezone(selection, menuZones);
        switch (key) {
        case KEY_ESC:
        case 'Q': return;
        case TEXT_HORIZONTAL:
        case TEXT_VERTICAL:
        case TEXT_SINGLE:
            menuclose();
            textentry(key);
            ed.textSubMode = key;
            showsubmenu();
            break;
        default: break;
        }
    }
}
