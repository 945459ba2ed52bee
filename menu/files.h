// Loading a text file into the Sheet and saving the Sheet as one: the menu's
// Load (R) and Save (S) commands, the replace question and the reader the
// start-up shares.
#pragma once
#include <cstddef>

#include "platform/dosfiles.h"

// The answers of askreplace.
enum ReplaceAnswer : int {
    REPLACE_NEW_FILE = 0,       // nothing bears that name (or a folder does): nothing asked
    REPLACE_OVERWRITE = 1,      // U
    REPLACE_BACKED_UP = 2,      // B: the save gives the old file its backup name
    REPLACE_BACKUP_FAILED = 3,  // B, but the name can have no backup: the file is as it was
    REPLACE_CANCEL = 9,         // N
};

// What a load found, for its message.
enum LoadOutcome : int {
    LOAD_WHOLE = 0,      // read whole (a note on the text's encoding may follow)
    LOAD_FAILED = 1,     // not opened: the Sheet is as it was
    LOAD_TOO_BIG = 2,    // more lines than the Sheet holds: the first ones kept
    LOAD_CUT_SHORT = 3,  // something else was lost on the way in
};

void cmdsave();
void cmdload();
// Fills the Sheet from the named file (Shift-JIS name) and says what it found;
// changes neither the file name, the history, the view nor the screen beyond
// its messages.
void fileread(const char *name);
// The same without a word, for a load made before there is a screen.
LoadOutcome readsheetfile(const char *name);
// What a load found, with pauses to read it by: a failure and a file too big
// above the prompt row (where the menu's Load then redraws), anything else on
// the message row; a note on the encoding (how many characters became 〓, or
// that a Shift-JIS file looked like UTF-8) only after a whole read.
void tellload(LoadOutcome outcome);
// What the start-up load found (startupLoad), all on the message row, where
// it stays until the next mode name; once.
void tellstartupload();
ReplaceAnswer askreplace(const char *name);
// How the drawing's file is written: Shift-JIS, or with --utf8 UTF-8 with the
// line ends of the file last read.
DosText savetextform();
