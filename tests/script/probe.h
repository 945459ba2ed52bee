// A small program for the runner's tests that polls keys and mouse the way the
// editor's loops do, and writes what it saw on the console, one line per
// pass that saw something:
//   arg HH HH ...           each argument's bytes (at the start)
//   keys HH HH ...          the keys read in one pass
//   at COL ROW              function 3 reported a new position
//   press|release L|R COL ROW N   function 5 / 6 counts
//   held N                  passes with the left button down so far
// Keys: q returns 0, x ends through dos_exit(PROBE_EXIT_CODE), e writes
// PROBE_ERROR_TEXT to standard error, d draws PROBE_DRAWING.
// It sets the editing keys' strings to probekeystring() first.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

inline constexpr int PROBE_EXIT_CODE = 7;
// "^A" for ROLL UP (15h), "^B" for the next key number, up to "^H" for cursor down.
inline KeyString probekeystring(EditKey key) {
    return {'^', static_cast<std::uint8_t>('A' + key - EDITKEY_FIRST), 0, 0, 0, 0};
}
// Shift-JIS "あ" and a line end.
inline constexpr const char *PROBE_ERROR_TEXT = "\x82\xa0 bad\n";

int probemain(int argc, char **argv);

// " HH HH ..." for each byte, as the probe writes them.
std::string hexbytes(std::string_view bytes);
