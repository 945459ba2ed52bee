// The editor's one global record. Every buffer it points to is allocated once
// at start-up and lives for the whole run.
#pragma once
#include <cstdint>

// The code a mode returns to the mode loop: the mode to run next.
enum EditorMode : std::int16_t {
    MODE_DOT = 1,
    MODE_LINE = 2,
    MODE_TEXT = 4,
    MODE_QUIT = 9,
};

inline constexpr int SHEET_BYTES = 4000;
inline constexpr int PALETTE_PAGES = 16;
inline constexpr int PALETTE_CELLS = 10;
inline constexpr int UNDO_ROWS = 25;
inline constexpr int UNDO_ROW_BYTES = 80;
inline constexpr int HISTORY_ENTRIES = 10;
inline constexpr int HISTORY_BYTES = 80;
inline constexpr int FILENAME_BYTES = 80;

// Pointer display states and requests of dispcursor.
enum CursorRequest : std::int16_t {
    CURSOR_OFF = 0,
    CURSOR_POINTER = 1,
    CURSOR_TEXT = 2,
    CURSOR_SUSPEND = 3,
    CURSOR_RESUME = 4,
};

// What the pointer start-up found: mouseStatus.
enum MouseStatus : std::int16_t {
    MOUSE_STATUS_NONE = 0,  // no driver: the keyboard moves the pointer
    MOUSE_STATUS_IN_USE = 1,
    MOUSE_STATUS_UNUSABLE = 9,  // a driver that reports no buttons
};

struct EditorState {
    float version;
    std::uint8_t *sheet;  // SHEET_BYTES
    std::int16_t sheetWidth;
    std::int16_t sheetLines;
    std::int16_t sheetUsedLines;
    std::int16_t sheetHighOffset;
    std::int16_t topLineOffset;
    std::int16_t modified;
    // 1 when the file last read into the Sheet (fileName) held more than the
    // Sheet kept, so that replacing that file is asked with a warning.
    std::int16_t sheetCutShort;
    // 1 with --utf8: files hold UTF-8, converted as they are read and written.
    std::int16_t utf8Files;
    // 1 when the UTF-8 file last read ended its lines in LF alone, which its
    // saving keeps.
    std::int16_t fileLinesEndLf;
    // What the last load noted of the text's encoding: the characters given
    // as 〓, and 1 when a file read as Shift-JIS looked like UTF-8.
    std::int32_t loadUnconverted;
    std::int16_t loadLooksUtf8;
    // What the load of the file named on the command line found (a
    // LoadOutcome), kept until the first mode name is shown, which would
    // blank it from the message row; -1 when nothing waits.
    std::int16_t startupLoad;
    std::int16_t statusRow;
    std::uint8_t palette[PALETTE_PAGES][PALETTE_CELLS][2];
    std::int16_t palettePage;
    std::int16_t paletteCell;
    std::uint8_t currentChar[2];
    std::uint8_t attrText;
    std::uint8_t attrTextReverse;
    std::uint8_t attrMenu;
    std::uint8_t attrMenuReverse;
    std::uint8_t attrPreview;
    std::uint8_t colourText;
    std::uint8_t colourMenu;
    std::uint8_t colourPreview;
    std::int16_t gfxFrameColour;
    std::int16_t gfxResolution;
    std::int16_t gfxColourKind;
    std::int16_t gfxShowPage;
    std::int16_t gfxDrawPage;
    std::uint8_t *textVramCodes;
    std::uint8_t *textVramAttrs;
    char fileName[FILENAME_BYTES];
    char *fileHistory[HISTORY_ENTRIES];
    char *textHistory[HISTORY_ENTRIES];
    std::int16_t textSubMode;
    std::uint8_t *clipBuffer;  // 25 x sheetWidth, and sheetLines x sheetWidth for a paste
    std::int16_t clipRows;
    std::int16_t clipCols;
    std::uint8_t *undoRows[UNDO_ROWS];
    std::uint8_t *undoRows2[UNDO_ROWS];
    std::int16_t undoFirstLine, undoLastLine;
    std::int16_t undoFirstLine2, undoLastLine2;
    std::uint8_t cursorKeyStrings[8][6];
    std::uint8_t savedKeyStrings[8][6];
    std::int16_t keysRedefined;

    // The pointer and mouse state, kept here with the rest.
    std::int16_t mouseStatus;  // a MouseStatus
    std::int16_t cursorState;
    std::int16_t cursorCol;
    std::int16_t cursorRow;
};

extern EditorState ed;

// Points the state at its buffers, which live for the whole run: the Sheet all
// spaces, the undo line buffers, the histories all empty strings.
void attachbuffers();
// The sizes that follow from the final Sheet width: lines and the region buffer.
void setsheetsizes();
