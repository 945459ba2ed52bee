// The sections of a script `dump`: what the machine and the program show, as
// plain UTF-8 lines a test can compare with a literal.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/textscreen.h"

class Machine;

namespace dump {

using Lines = std::vector<std::string>;
using StatePairs = std::vector<std::pair<std::string, std::string>>;

// The code plane, one line per row, trailing blanks removed.
Lines screen(const TextScreen &text);
// Per cell the colour letter (upper case when reversed, '.' when invisible).
Lines attr(const TextScreen &text);
// Per cell of the shown page '.' or the digit of its main colour.
Lines gfx(const GraphicsPlane &plane);
// Shift-JIS Sheet lines as UTF-8, trailing blanks and trailing empty lines removed.
Lines sheet(const std::vector<std::string> &sjisLines);
// The program's pairs ("name value", the name alone for an empty value), then where the console cursor and the mouse
// pointer are.
Lines state(const StatePairs &pairs, Machine &machine);

// "== NAME N" and the lines.
std::string section(const char *name, const Lines &lines);

}  // namespace dump
