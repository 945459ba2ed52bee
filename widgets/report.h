// Reports in red: of a load, a save or a paste, on the message row or above
// the prompt row, each followed by a pause.
#pragma once
#include <cstddef>

// A count of characters given as 〓 is shown up to this, so that its message
// keeps to the row.
inline constexpr std::size_t MAX_COUNT_SHOWN = 99999;

// A message in red from the start of a row (from 0; TextScreen::ROWS, one
// past the last, reaches the message row through the console), then a pause
// of `pause` units.
void redmessage(int row, const char *message, int pause);
// The message-row report, in red, of `count` characters given as 〓 by a
// conversion (`format` holds one %d), then a pause of `pause` units.
void unconvertedmessage(const char *format, std::size_t count, int pause);
