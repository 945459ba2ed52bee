/*
 * Swaps the editing keys' strings between the user's and the editor's, with keysRedefined telling
 * which set is in force.
 */
#include "core/ends.h"

#include "core/state.h"
#include "platform/pc98.h"

void savekeys() {
    for (int key = 0; key < EDITKEY_COUNT; key++) {
        // The user's string is read first, since the next call overwrites it.
        getkeystring(EDITKEY_FIRST + key, ed.savedKeyStrings[key]);
        setkeystring(EDITKEY_FIRST + key, ed.cursorKeyStrings[key]);
    }
    ed.keysRedefined = 1;
}

void restorekeys() {
    for (int key = 0; key < EDITKEY_COUNT; key++) setkeystring(EDITKEY_FIRST + key, ed.savedKeyStrings[key]);
    ed.keysRedefined = 0;
}

void abortprogram(int code) {
    if (ed.keysRedefined) restorekeys();
    dos_exit(code);
}
