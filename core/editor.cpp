#include "core/editor.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/rescue.h"
#include "input/pointer.h"
#include "modes/dotmode.h"
#include "modes/linemode.h"
#include "platform/pc98.h"
#include "screen/graphics.h"

#include <cstring>

EditorState ed;

namespace {

// The buffers the state points to. The original allocated them once at
// start-up and kept them to the end; fixed storage gives the same lifetime.
std::uint8_t sheetStorage[SHEET_BYTES];
std::uint8_t clipStorage[25 * 80];
std::uint8_t undoStorage[2][UNDO_ROWS][UNDO_ROW_BYTES];
char historyStorage[2][HISTORY_ENTRIES][HISTORY_BYTES];

// The strings keys 15h..1Ch send while the editor runs: one code byte each.
constexpr std::uint8_t CURSOR_KEY_CODES[EDITKEY_COUNT] = {
    0x12,   // ROLL UP: scroll the view forward
    0x18,   // ROLL DOWN: scroll the view back
    0x16,   // INS: insert on or off
    0x07,   // DEL: delete at the cursor
    0x1E,   // cursor up
    0x1D,   // cursor left
    0x1C,   // cursor right
    0x1F,   // cursor down
};

const char *const BUILT_IN_PALETTE[] = {
    MSG_PALETTE_PAGE0, MSG_PALETTE_PAGE1, MSG_PALETTE_PAGE2, MSG_PALETTE_PAGE3,
};

}  // namespace

void initstate()
{
    ed = EditorState{};
    ed.version = 1.00f;
    ed.gfxFrameColour = 2;
    ed.statusRow = 23;
    ed.sheetWidth = 78;

    std::memset(ed.palette, 0x20, sizeof ed.palette);
    for (int page = 0; page < 4; page++)
        parsepalette(BUILT_IN_PALETTE[page], page);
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

    ed.sheet = sheetStorage;
    std::memset(ed.sheet, 0x20, SHEET_BYTES);
    ed.sheetHighOffset = 0;
    ed.sheetUsedLines = 0;

    for (int i = 0; i < UNDO_ROWS; i++) {
        ed.undoRows[i] = undoStorage[0][i];
        ed.undoRows2[i] = undoStorage[1][i];
    }
    ed.undoFirstLine = -1;
    ed.undoFirstLine2 = -1;

    ed.clipRows = 0;
    ed.clipCols = 0;
    ed.topLineOffset = -1;
    ed.modified = 0;
    ed.textSubMode = 'Y';

    std::memset(historyStorage, 0, sizeof historyStorage);
    for (int i = 0; i < HISTORY_ENTRIES; i++) {
        ed.textHistory[i] = historyStorage[0][i];
        ed.fileHistory[i] = historyStorage[1][i];
    }

    for (int key = 0; key < EDITKEY_COUNT; key++) {
        std::memset(ed.cursorKeyStrings[key], 0, KEYSTRING_BYTES);
        ed.cursorKeyStrings[key][0] = CURSOR_KEY_CODES[key];
    }
    ed.cursorState = CURSOR_OFF;
    ed.cursorCol = ed.sheetWidth / 2;
    ed.cursorRow = ed.statusRow / 2;

    registerrescue();
    savekeys();
}

void savekeys()
{
    for (int key = 0; key < EDITKEY_COUNT; key++) {
        getkeystring(EDITKEY_FIRST + key, ed.savedKeyStrings[key]);
        setkeystring(EDITKEY_FIRST + key, ed.cursorKeyStrings[key]);
    }
    ed.keysRedefined = 1;
}

void restorekeys()
{
    for (int key = 0; key < EDITKEY_COUNT; key++)
        setkeystring(EDITKEY_FIRST + key, ed.savedKeyStrings[key]);
    ed.keysRedefined = 0;
}

void setsheetsizes()
{
    ed.sheetLines = SHEET_BYTES / ed.sheetWidth;
    ed.clipBuffer = clipStorage;
}

namespace {

// The mode that runs for a mode code, and the code it returns. Codes with no
// mode end the loop.
EditorMode runmode(EditorMode code)
{
    switch (code) {
    case MODE_DOT:
        return dotmode();
    case MODE_LINE:
        return linemode();
    case MODE_TEXT:
        // Text entry is not built yet; until it is, its code runs dot mode.
        return dotmode();
    default:
        return MODE_QUIT;
    }
}

}  // namespace

void modeloop()
{
    EditorMode code = MODE_DOT;
    while (code != MODE_QUIT)
        code = runmode(code);
}

void shutdown()
{
    restorekeys();
    ed.sheet = nullptr;
    clearscreens(3);
    dispcursor(CURSOR_TEXT);
    conprintf("%c[>1l", 27);
    conprintf("%c[%2d;%2dH", 27, 26, 1);
    dos_exit(0);
}

void abortprogram(int code)
{
    if (ed.keysRedefined)
        restorekeys();
    dos_exit(code);
}
