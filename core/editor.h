// The spine of the editor: start values of the state, the editing keys taken
// over and given back, the mode loop and the orderly end.
#pragma once
#include "core/state.h"

// Every field of the editor state to its start value; takes over the keys.
void initstate();
// Reads the user's strings of keys 15h..1Ch, then sets the editor's own.
void savekeys();
// Gives the user's strings back.
void restorekeys();
// The sizes that follow from the final Sheet width: lines and the region buffer.
void setsheetsizes();
// Runs one drawing mode after the other until one returns MODE_QUIT.
void modeloop();
// The end after quit: keys back, screens cleared, console restored. Exit code 0.
[[noreturn]] void shutdown();
// An error end: keys back first, then the exit code.
[[noreturn]] void abortprogram(int code);
