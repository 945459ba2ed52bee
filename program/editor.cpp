#include "program/editor.h"

#include "core/ends.h"
#include "program/main.h"
#include "core/messages.h"
#include "core/options.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/files.h"
#include "modes/dotmode.h"
#include "widgets/lineedit.h"
#include "modes/linemode.h"
#include "region/textentry.h"
#include "platform/pc98.h"
#include "screen/cells.h"
#include "screen/frame.h"
#include "screen/graphics.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"

#include <cstring>
#include <string>

namespace {

// The strings keys 15h..1Ch send while the editor runs: one code byte each.
constexpr std::uint8_t CURSOR_KEY_CODES[EDITKEY_COUNT] = {
    0x12,  // ROLL UP: scroll the view forward
    0x18,  // ROLL DOWN: scroll the view back
    0x16,  // INS: insert on or off
    0x07,  // DEL: delete at the cursor
    0x1E,  // cursor up
    0x1D,  // cursor left
    0x1C,  // cursor right
    0x1F,  // cursor down
};

const char *const BUILT_IN_PALETTE[] = {
    MSG_PALETTE_PAGE0,
    MSG_PALETTE_PAGE1,
    MSG_PALETTE_PAGE2,
    MSG_PALETTE_PAGE3,
};

// The mode that runs for a mode code, and the code it returns. Codes with no
// mode end the loop.
EditorMode runmode(EditorMode code) {
    switch (code) {
    case MODE_DOT: return dotmode();
    case MODE_LINE: return linemode();
    case MODE_TEXT: return textentry(static_cast<std::uint8_t>(ed.textSubMode));
    default: return MODE_QUIT;
    }
}

// The file named on the command line, read once the Sheet's sizes are final.
// What the load found waits for the screen (dot mode tells it): before it
// there is nowhere to show it that the screen's set-up would not wipe.
void loadnamedfile() {
    if (ed.fileName[0] == '\0') return;
    ed.startupLoad = readsheetfile(ed.fileName);
    pushhistory(ed.fileName, ed.fileHistory);
}

// Writes in place of the named file that were cut short left copies of its
// old content; they are named before anything is loaded, and start-up ends
// there so that the user can decide which to keep before the editor could
// overwrite either.
bool reportsavesleft() {
    const auto copies = dos_savesleft(ed.fileName);
    for (const std::string &copy : copies) conprintf(MSG_SAVE_LEFT_COPY, ed.fileName, copy.c_str());
    if (!copies.empty()) conprintf("%s", MSG_SAVE_LEFT_DECIDE);
    return !copies.empty();
}

}  // namespace

void initstate() {
    ed = EditorState{};
    ed.version = 1.00f;
    ed.gfxFrameColour = 2;
    ed.statusRow = 23;
    ed.sheetWidth = 78;

    std::memset(ed.palette, 0x20, sizeof ed.palette);
    for (int page = 0; page < 4; page++) parsepalette(BUILT_IN_PALETTE[page], page);
    ed.palettePage = 0;
    ed.paletteCell = 0;

    ed.attrMenuReverse = 0x85;
    ed.attrPreview = 0x81;
    ed.attrText = 0xE1;
    ed.attrTextReverse = 0xE5;
    ed.attrMenu = 0x81;
    ed.colourPreview = 2;
    ed.colourText = 7;
    ed.colourMenu = 2;

    ed.textVramCodes = textvram(TEXT_CODE_SEGMENT);
    ed.textVramAttrs = textvram(TEXT_ATTR_SEGMENT);

    attachbuffers();
    sheetclear();
    ed.undoFirstLine = -1;
    ed.undoFirstLine2 = -1;

    ed.clipRows = 0;
    ed.clipCols = 0;
    ed.topLineOffset = -1;
    ed.sheetCutShort = 0;
    ed.utf8Files = 0;
    ed.fileLinesEndLf = 0;
    ed.loadUnconverted = 0;
    ed.loadLooksUtf8 = 0;
    ed.startupLoad = -1;
    ed.textSubMode = 'Y';

    for (int key = 0; key < EDITKEY_COUNT; key++) {
        std::memset(ed.cursorKeyStrings[key], 0, KEYSTRING_BYTES);
        ed.cursorKeyStrings[key][0] = CURSOR_KEY_CODES[key];
    }
    ed.cursorState = CURSOR_OFF;
    pointerstartcell(ed.cursorCol, ed.cursorRow);
}

void screensetup() {
    dispbanner();
    mouseinit();
    graphicssetup();
    disptitle();
    pointeroffstatus();
    dispstatus();
    redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
    dispruler();
    std::int16_t col, row;
    pointerstartcell(col, row);
    movecursor(col, row);
    dispcursor(CURSOR_POINTER);
}

void modeloop() {
    EditorMode code = MODE_DOT;
    while (code != MODE_QUIT) code = runmode(code);
}

void shutdown() {
    restorekeys();
    ed.sheet = nullptr;
    clearscreens(CLEAR_BOTH);
    dispcursor(CURSOR_TEXT);
    conprintf("%c[>1l", 27);
    consolegoto(0, TextScreen::ROWS);
    dos_exit(0);
}

int tebramain(int argc, char **argv) {
    initstate();
    savekeys();
    const int optionStatus = readoptions(argc, argv);
    setsheetsizes();
    if (reportsavesleft()) abortprogram(1);
    loadnamedfile();
    if (optionStatus != 0) abortprogram(1);
    takecurrentchar();
    setzones();
    screensetup();
    modeloop();
    shutdown();
}
