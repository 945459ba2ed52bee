// What the editor shows of itself to a host that dumps it: its state fields as
// "name value" pairs and its Sheet lines.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Every number and string field of the editor state in a fixed order; numbers
// in decimal, currentChar as four upper-case hex digits, textSubMode as its
// letter, strings converted to UTF-8. The pointer fields come last.
std::vector<std::pair<std::string, std::string>> inspectstate();

// The Sheet lines 0 .. sheetLines - 1, sheetWidth Shift-JIS bytes each.
std::vector<std::string> inspectsheet();
