// What the editor shows of itself to the hosts (through tebraprogram()): its
// state fields as "name value" pairs and its Sheet lines for dumps, and the
// drawing for an emergency copy.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Every number and string field of the editor state in a fixed order; numbers
// in decimal, currentChar as four upper-case hex digits, textSubMode as its
// letter, strings converted to UTF-8. The pointer fields come last.
std::vector<std::pair<std::string, std::string>> inspectstate();

// The Sheet lines 0 .. sheetLines - 1, sheetWidth Shift-JIS bytes each.
std::vector<std::string> inspectsheet();

struct EditorRescue;
// The file name and the Sheet file form while there are unsaved changes and the
// Sheet is still held; nothing otherwise.
std::optional<EditorRescue> rescuedrawing();
// The Sheet file form whether or not there are unsaved changes; empty once
// the Sheet is released.
std::string drawingfileform();
