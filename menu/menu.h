// The command menu, its bar, and the unsaved-changes confirmation.
#pragma once
#include "core/state.h"

// The question askdiscard puts.
enum DiscardKind : int {
    DISCARD_BEFORE_QUIT = 0,
    DISCARD_BEFORE_LOAD = 1,
};

// The answer of a yes-or-no question.
enum Answer : int {
    ANSWER_NO = 0,
    ANSWER_YES = 9,
};

// What a menu command tells the menu's loop.
enum MenuResult : int {
    MENU_STAY = 0,    // the menu stays open, its bar drawn again
    MENU_LEAVE = 1,   // the user left the menu; the mode goes on
    MENU_QUIT = 9,    // the user quits the editor
};

// Runs the menu; MODE_QUIT when the user quits, otherwise `mode`.
EditorMode cmdmenu(EditorMode mode);
// Eight labels of 9 bytes; a label starting with '*' is an empty slot.
void menubar(const char *const labels[8]);
void menuclose();
// Asks whether unsaved changes may be thrown away; only Y and N answer.
Answer askdiscard(DiscardKind kind);
