#include "region/region.h"

#include "core/bytes.h"
#include "core/messages.h"
#include "core/state.h"
#include "widgets/report.h"
#include "platform/pc98.h"
#include "screen/frame.h"
#include "sheet/sheet.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int TAB_COLUMNS = 8;
// As long as a load's note of the same kind stays.
constexpr int UNCONVERTED_PAUSE = 30;
// More bytes of a pasted line than any Sheet has columns: every byte of a
// paste's text takes a column at least.
constexpr int LINE_BYTES = 256;

// One pasted line into `row` (sheetWidth bytes, spaces), cut at the margin: a
// double-byte character that would cross it is left out. The columns it took.
int pastedrow(const std::uint8_t *line, int length, std::uint8_t *row) {
    const int width = ed.sheetWidth;
    int col = 0;
    for (int i = 0; i < length && col < width;) {
        if (line[i] == '\t') {
            col = std::min(width, (col / TAB_COLUMNS + 1) * TAB_COLUMNS);
            i++;
        } else if (kanjitype(line[i], BYTE_SINGLE) == BYTE_LEAD && i + 1 < length) {
            if (col + 2 > width) break;
            row[col++] = line[i++];
            row[col++] = line[i++];
        } else {
            row[col++] = line[i++];
        }
    }
    return col;
}

// The paste's lines as the clipboard's Block: at most the Sheet's lines, each
// row as wide as the widest line (shorter ones padded with spaces, a line's
// own trailing spaces kept). False for a paste with no column in it.
bool pastedblock() {
    const int width = ed.sheetWidth;
    std::memset(ed.clipBuffer, 0x20, static_cast<std::size_t>(ed.sheetLines) * width);
    char line[LINE_BYTES];
    int rows = 0, cols = 0;
    for (int length; rows < ed.sheetLines && (length = paste_gets(line, LINE_BYTES)) >= 0; rows++)
        cols = std::max(cols, pastedrow(reinterpret_cast<std::uint8_t *>(line), length, ed.clipBuffer + rows * width));
    if (cols == 0) return false;
    // Rows were laid out sheetWidth apart; a Block's rows follow each other.
    for (int i = 1; i < rows; i++) std::memmove(ed.clipBuffer + i * cols, ed.clipBuffer + i * width, cols);
    ed.clipRows = static_cast<std::int16_t>(rows);
    ed.clipCols = static_cast<std::int16_t>(cols);
    return true;
}

}  // namespace

void placepaste() {
    if (!pastedblock()) return;
    dispmode(MSG_MODE_PASTE);
    // Said before the Block follows the pointer, as a load says it.
    if (int unconverted = paste_unconverted(); unconverted > 0)
        unconvertedmessage(MSG_LOAD_UNCONVERTED, static_cast<std::size_t>(unconverted), UNCONVERTED_PAUSE);
    placeclipboard();
    // Two clicks between two polls end a placement with its preview left on
    // screen; the mode the paste came in shows the Sheet as it is.
    redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
}
