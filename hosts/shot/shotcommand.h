// tebra-shot: a picture of the editor's screen with a Sheet file loaded, as
// the editor shows it, with no terminal and no display; or the whole drawing
// as a picture, an HTML page or UTF-8 text.
//
//   tebra-shot [--sheet|--html|--text] [--scale N] [--utf8] [/OPTION...] FILE.txt OUT
//   tebra-shot --help
//
// The editor runs headless on the emulated machine, in the current folder,
// with the /options (and --utf8) as its command line. It loads the file
// through its menu's Load as a user would, the menu is closed again, the
// shot is written, and the editor quits.
//
// Exit status: 0 when the shot was written (or the help); 1 when the file cannot be
// read or named to the editor, the picture cannot be written, or the editor
// did not end as it should; 2 for a bad command line.
#pragma once
#include <iosfwd>

#include "program/main.h"

inline constexpr int SHOT_STATUS_FAILED = 1;
inline constexpr int SHOT_STATUS_USAGE = 2;

int shotmain(int argc, char **argv, const EditorProgram &program, std::ostream &out, std::ostream &err);
