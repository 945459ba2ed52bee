// The Sheet's file form, the one definition of it: one text line per used
// Sheet line, exactly sheetWidth bytes as the Sheet holds them (trailing spaces
// and Shift-JIS pairs as stored), each followed by CR LF; an empty Sheet is an
// empty file. Saving, the emergency file and loading all go through here.
#pragma once
#include <cstdint>
#include <string>

// Sheet line `line` as its file line holds it: sheetWidth bytes.
const char *sheetfileline(int line);
// The whole file as it lies on disk.
std::string sheetfileform();
// A text line of `len` bytes read from a file into Sheet line `line`: its first
// sheetWidth bytes, spaces after them. True when all of it was kept, false when
// more than spaces lay past the margin (or the line is off the Sheet and
// nothing was stored).
bool storefileline(int line, const char *text, int len);
