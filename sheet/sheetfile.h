// The Sheet's file form, the one definition of it: one text line per used
// Sheet line, exactly sheetWidth bytes as the Sheet holds them (trailing spaces
// and Shift-JIS pairs as stored), each followed by CR LF; an empty Sheet is an
// empty file. Saving and the emergency file go through here; loading stores
// its lines with sheetloadline (sheetmodel.h).
#pragma once
#include <cstdint>
#include <string>

// Sheet line `line` as its file line holds it: sheetWidth bytes.
const char *sheetfileline(int line);
// The whole file as it lies on disk.
std::string sheetfileform();
