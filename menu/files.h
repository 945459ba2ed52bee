// Loading a text file into the Sheet and saving the Sheet as one: the menu's
// Load (R) and Save (S) commands, the replace question and the reader the
// start-up shares.
#pragma once
#include <cstddef>

#include "platform/dosfiles.h"

// The answers of askreplace.
enum ReplaceAnswer : int {
    REPLACE_NEW_FILE = 0,       // no file of that name could be opened: nothing asked
    REPLACE_OVERWRITE = 1,      // U
    REPLACE_BACKED_UP = 2,      // B: the old file now bears its backup name
    REPLACE_BACKUP_FAILED = 3,  // B, but no backup could be made: the file is as it was
    REPLACE_CANCEL = 9,         // N
};

void cmdsave();
void cmdload();
// Fills the Sheet from the named file (Shift-JIS name); changes neither the
// file name, the history, the view nor the screen beyond its messages.
void fileread(const char *name);
ReplaceAnswer askreplace(const char *name);
// The message-row notes of the last load about its text's encoding: how many
// characters became 〓, or that a Shift-JIS file looked like UTF-8.
void showloadnotes();
// The message-row report, in red, of `count` characters given as 〓 by a
// conversion (`format` holds one %d), then a pause of `pause` units.
void unconvertedmessage(const char *format, std::size_t count, int pause);
// How the drawing's file is written: Shift-JIS, or with --utf8 UTF-8 with the
// line ends of the file last read.
DosText savetextform();
