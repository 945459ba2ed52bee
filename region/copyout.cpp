/*
 * Joins the rows of the clipboard Block or the Sheet in one static buffer, each appendrow call
 * returning the offset where the next row starts, and hands the result to clip_put.
 */
#include "region/region.h"

#include "core/messages.h"
#include "core/state.h"
#include "platform/pc98.h"
#include "screen/frame.h"
#include "sheet/sheetmodel.h"

#include <cstdio>
#include <cstring>

namespace {

// The Sheet's bytes and a line end for each of its lines (2000 at width 2).
char copyText[SHEET_BYTES + SHEET_BYTES / 2];

// A row of spaces alone adds just its line end; "A" and three spaces at offset 10 fill 10 and 11
// and return 12.
int appendrow(int at, const std::uint8_t *row, int length) {
    while (length > 0 && row[length - 1] == 0x20) length--;
    std::memcpy(copyText + at, row, static_cast<std::size_t>(length));
    copyText[at + length] = '\n';
    return at + length + 1;
}

}  // namespace

void copyout() {
    int length = 0, rows;
    const char *sent;
    if (ed.clipRows > 0) {
        rows = ed.clipRows;
        for (int i = 0; i < rows; i++) length = appendrow(length, ed.clipBuffer + i * ed.clipCols, ed.clipCols);
        sent = MSG_CLIP_SENT_BLOCK;
    } else {
        rows = ed.sheetUsedLines;
        for (int line = 0; line < rows; line++) length = appendrow(length, sheetlinebytes(line), ed.sheetWidth);
        sent = MSG_CLIP_SENT_DRAWING;
    }
    // No zero ends the text, so only the length keeps out bytes left by an earlier, longer copy.
    clip_put(copyText, length);
    char message[TextScreen::COLS + 1];
    std::snprintf(message, sizeof message, sent, rows);
    dispmessage(message);
}
