// The editing keys taken over and given back, and the error end. Every end of
// the program while the keys carry the editor's strings gives them back first.
#pragma once

// Reads the user's strings of keys 15h..1Ch, then sets the editor's own.
void savekeys();
// Gives the user's strings back.
void restorekeys();
// An error end: keys back first, then the exit code.
[[noreturn]] void abortprogram(int code);
