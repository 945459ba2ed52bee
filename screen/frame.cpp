#include "screen/frame.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "core/state.h"
#include "platform/pc98.h"
#include "platform/textscreen.h"
#include "screen/cells.h"
#include "screen/graphics.h"
#include "screen/statusrow.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char *BUILD_DATE = "Oct  2 1993";
constexpr int BANNER_PAUSE = 6;
constexpr int MESSAGE_ROW = 24;
constexpr int RULER_MAX_WIDTH = 78;
constexpr int TITLE_NAME_COLUMN = 43;

constexpr FrameRect TITLE_BUTTON_FRAME = {591, 0, 639, 15};

void drawframe(const FrameRect &r) { gfx_rectangle(GFX_OUTLINE, r.x1, r.y1, r.x2, r.y2); }

// The status row's text: each place's label at its column, spaces between.
struct StatusText {
    char bytes[TextScreen::COLS + 1];

    constexpr StatusText() : bytes{} {
        for (int i = 0; i < TextScreen::COLS; i++) bytes[i] = ' ';
        for (const StatusPlace &place : STATUS_PLACES)
            for (int i = 0; place.label != nullptr && place.label[i] != '\0'; i++)
                bytes[place.labelCol + i] = place.label[i];
    }
};
constexpr StatusText STATUS_TEXT;

// The 41 characters of version and build date that the banner and the title share.
void printversion() { conprintf("TEBRA ver%4.2f by F.Ximbrel (%11s) ", ed.version, BUILD_DATE); }

// The bytes of `name` that fit from column `column` to the end of the row,
// whole characters only: the console would carry the rest, or a pair whose
// lead fell in the last column, over to the row below.
int bytesthatfit(const char *name, int column) {
    const int room = TextScreen::COLS - column;
    int fits = 0;
    ByteClass cls = BYTE_SINGLE;
    for (int n = 0; n < room && name[n] != '\0'; n++) {
        cls = kanjitype(static_cast<std::uint8_t>(name[n]), cls);
        if (cls != BYTE_LEAD) fits = n + 1;
    }
    return fits;
}

// A palette cell takes two columns: a single-byte character has its second
// one as a space in the same attribute.
void putpalettecell(const std::uint8_t *c, std::uint8_t attr, int x, int y) {
    putcharcell(c[0], c[1], attr, x, y);
    if (!isdoublebytecell(c[1])) putcell(0x20, attr, x + 1, y);
}

// In the title's colour: a name longer than 30 bytes runs on over the
// scroll-back button, up to the end of the title row. A name from the command
// line may hold control bytes; they show as "?" instead of reaching the
// console as its escapes, which could clear the screen or show its cursor.
void printtitlename() {
    char shown[FILENAME_BYTES] = {};
    const int fits = bytesthatfit(ed.fileName, TITLE_NAME_COLUMN);
    for (int n = 0; n < fits; n++) {
        const auto byte = static_cast<std::uint8_t>(ed.fileName[n]);
        shown[n] = byte < 0x20 || byte == 0x7F ? '?' : ed.fileName[n];
    }
    consolegoto(TITLE_NAME_COLUMN, 0);
    conprintf("%-30.*s", fits, shown);
    textcolour(ed.colourText);
}

}  // namespace

void dispbanner() {
    clearscreens(CLEAR_TEXT);
    consolegoto(0, 12);
    printversion();
    waitloop(BANNER_PAUSE);
    clearscreens(CLEAR_TEXT);
    // The pointer start-up's messages come out on row 10.
    consolegoto(0, 10);
}

void disptitle() {
    reversecolour(ed.colourMenu);
    consolegoto(0, 0);
    printversion();
    conprintf("|%33s", "");
    printtitlename();
    consolegoto(74, 0);
    conprintf("%s", MSG_SCROLL_BACK_BUTTON);
    gfx_setcolour(ed.gfxFrameColour);
    drawframe(TITLE_BUTTON_FRAME);
}

void disptitlename() {
    reversecolour(ed.colourMenu);
    printtitlename();
}

void dispstatus() {
    for (const StatusPlace &place : STATUS_PLACES) {
        if (place.frameX1 < 0) continue;
        gfx_setcolour(ed.gfxFrameColour);
        drawframe({place.frameX1, STATUS_FRAME_TOP, place.frameX2, STATUS_FRAME_BOTTOM});
    }
    textcolour(ed.colourText);
    consolegoto(0, ed.statusRow);
    dispstr(STATUS_TEXT.bytes);
    disppalette(ed.palettePage, ed.paletteCell);
    disppicked();
}

void disppalette(int page, int cell) {
    for (int i = 0; i < PALETTE_CELLS; i++)
        putpalettecell(ed.palette[page][i], i == cell ? ed.attrMenuReverse : ed.attrText, palettecolumn(i),
                       ed.statusRow);
}

void disppicked() {
    static constexpr std::uint8_t BLANK[2] = {0x20, 0x20};
    const int cell = ed.paletteCell;
    if (std::memcmp(ed.currentChar, ed.palette[ed.palettePage][cell], 2) == 0) {
        putpalettecell(BLANK, ed.attrText, PICKED_COLUMN, ed.statusRow);
        return;
    }
    markrect(palettecolumn(cell), ed.statusRow, palettecolumn(cell) + 1, ed.statusRow, ed.attrText);
    putpalettecell(ed.currentChar, ed.attrMenuReverse, PICKED_COLUMN, ed.statusRow);
}

void dispruler() {
    if (ed.sheetWidth > RULER_MAX_WIDTH) return;
    for (int r = 1; r < ed.statusRow; r++) {
        int n = r + ed.topLineOffset + 1;
        // The first two digits; a one-digit number is followed by its NUL.
        char digits[8] = {' ', ' '};
        if (n % 5 == 0) std::snprintf(digits, sizeof digits, "%d", n);
        putcell(static_cast<std::uint8_t>(digits[0]), ed.attrMenuReverse, ed.sheetWidth, r);
        putcell(static_cast<std::uint8_t>(digits[1]), ed.attrMenuReverse, ed.sheetWidth + 1, r);
    }
}

void promptstart() {
    textcolour(ed.colourText);
    consolegoto(1, ed.statusRow - 1);
}

void dispmessage(const char *text) {
    // A longer message before it (a copy's count) must not show past its end.
    clrrow(MESSAGE_ROW);
    // The row one past the last puts the console cursor on the message row.
    consolegoto(0, TextScreen::ROWS);
    dispstr(text);
}

void dispmode(const char *name) {
    consolegoto(2, ed.statusRow);
    dispstr(name);
    clrrow(MESSAGE_ROW);
}
