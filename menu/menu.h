// The command menu, its bar, and the unsaved-changes confirmation.
#pragma once
#include "core/state.h"

// Runs the menu; MODE_QUIT when the user quits, otherwise `mode`.
EditorMode cmdmenu(EditorMode mode);
// Eight labels of 9 bytes; a label starting with '*' is an empty slot.
void menubar(const char *const labels[8]);
void menuclose();
// kind 0 before quitting, 1 before loading; 9 yes, 0 no.
int askdiscard(int kind);
