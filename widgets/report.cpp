/*
 * Prints a message in red, restores ed.colourText and only then waits.
 */
#include "widgets/report.h"

#include <algorithm>
#include <cstdio>

#include "core/state.h"
#include "platform/pc98.h"
#include "screen/cells.h"

namespace {

constexpr int RED = 1;

}  // namespace

void redmessage(int row, const char *message, int pause) {
    textcolour(RED);
    consolegoto(0, row);
    conprintf("%s", message);
    textcolour(ed.colourText);
    waitloop(pause);
}

void unconvertedmessage(const char *format, std::size_t count, int pause) {
    char message[TextScreen::COLS + 1];
    // Clamping before the cast keeps a huge count from overflowing int: 250000 is shown as 99999.
    std::snprintf(message, sizeof message, format, static_cast<int>(std::min<std::size_t>(count, MAX_COUNT_SHOWN)));
    redmessage(TextScreen::ROWS, message, pause);
}
