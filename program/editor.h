// The top of the editor: start values, start-up, the mode loop and the orderly
// end. Nothing below includes this header.
#pragma once
#include "core/state.h"

// Every field of the editor state to its start value; touches nothing else.
void initstate();
// The whole first screen, once at start-up: banner, pointer start-up, graphics
// plane, title row, status row, Sheet, line numbers, pointer.
void screensetup();
// Runs one drawing mode after the other until one returns MODE_QUIT.
void modeloop();
// The end after quit: keys back, screens cleared, console restored. Exit code 0.
[[noreturn]] void shutdown();
