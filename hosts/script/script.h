// The script that drives tebra-script: one command per line, checked as a
// whole before anything runs (a pass over all lines, then a second that plays
// them). Input lines break into events (one per key
// name, one per typed character); the runner hands over one event per idle
// point of the program.
#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"

namespace script {

// Bytes put into the type-ahead buffer in one go (one key, one typed
// character, or a whole burst).
struct KeyBytes {
    std::string bytes;
};
// An editing key that sends its current key string.
struct EditKeyPress {
    EditKey key;
};
struct MouseEvent {
    enum Kind { Move, Click, DoubleClick, Down, Up };
    Kind kind;
    int col, row;
    int button;  // MouseDriver::LEFT, RIGHT or MIDDLE
};
// Pasted text, delivered as the terminal delivers a bracketed paste.
struct Paste {
    PastedText text;
};
struct Sleep {
    int ms;
};
// Section bits of a dump, in the order they are written.
enum Section : unsigned {
    SECTION_SCREEN = 1,
    SECTION_ATTR = 2,
    SECTION_GFX = 4,
    SECTION_SHEET = 8,
    SECTION_STATE = 16,
    SECTION_ALL = 31,
};
struct Dump {
    unsigned sections;
};
// A picture of the screen written to a PNG file.
struct Shot {
    std::string path;
};

using Action = std::variant<KeyBytes, EditKeyPress, MouseEvent, Paste, Sleep, Dump, Shot>;

// Dumps and shots are carried out at once; every other action is input, one
// per idle point.
inline bool isinput(const Action &action) {
    return !std::holds_alternative<Dump>(action) && !std::holds_alternative<Shot>(action);
}

struct Line {
    int number;                   // from 1
    std::vector<Action> actions;  // none for a blank or comment line
};

// One line of the script (without its LF) with its number: the actions, or
// `error` ("line N: reason") when it is malformed. `mouse`: whether mouse
// lines are allowed (a driver is present). Blank lines and lines whose first
// non-blank is `#` carry nothing.
struct ParsedLine {
    Line line;
    std::string error;
};
ParsedLine parseline(std::string_view text, int number, bool mouse);

struct Parsed {
    std::vector<Line> lines;          // each with actions
    std::vector<std::string> errors;  // "line N: reason", in line order
};

// A whole script held in memory, line by line as `parseline` reads them.
Parsed parse(std::string_view text, bool mouse);

// `text` as it may be written to a terminal in a message: control bytes,
// C1 controls, backslashes and bytes that start no UTF-8 character become
// escapes (\x1B, \\), so a script or file name cannot drive the terminal.
std::string visible(std::string_view text);

}  // namespace script
