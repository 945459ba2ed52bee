#include "core/state.h"

#include <algorithm>
#include <cstring>

EditorState ed;

namespace {

// The buffers the state points to. The original allocated them once at
// start-up and kept them to the end; fixed storage gives the same lifetime.
std::uint8_t sheetStorage[SHEET_BYTES];
// 25 rows of the widest Sheet, or a Block as large as the Sheet itself (a paste).
std::uint8_t clipStorage[std::max(25 * 80, SHEET_BYTES)];
std::uint8_t undoStorage[2][UNDO_ROWS][UNDO_ROW_BYTES];
char historyStorage[2][HISTORY_ENTRIES][HISTORY_BYTES];

}  // namespace

void attachbuffers() {
    ed.sheet = sheetStorage;
    std::memset(ed.sheet, 0x20, SHEET_BYTES);
    for (int i = 0; i < UNDO_ROWS; i++) {
        ed.undoRows[i] = undoStorage[0][i];
        ed.undoRows2[i] = undoStorage[1][i];
    }
    std::memset(historyStorage, 0, sizeof historyStorage);
    for (int i = 0; i < HISTORY_ENTRIES; i++) {
        ed.textHistory[i] = historyStorage[0][i];
        ed.fileHistory[i] = historyStorage[1][i];
    }
}

void setsheetsizes() {
    ed.sheetLines = SHEET_BYTES / ed.sheetWidth;
    ed.clipBuffer = clipStorage;
}
