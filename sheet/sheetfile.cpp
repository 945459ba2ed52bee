/*
 * Turns Sheet lines into file text and back, finding each at line * sheetWidth in ed.sheet.
 */
#include "sheet/sheetfile.h"

#include <algorithm>
#include <cstring>

#include "core/state.h"

// Points into the Sheet itself; no NUL marks the margin, so readers must count sheetWidth bytes.
const char *sheetfileline(int line) { return reinterpret_cast<const char *>(ed.sheet + line * ed.sheetWidth); }

std::string sheetfileform() {
    std::string form;
    for (int line = 0; line < ed.sheetUsedLines; line++) {
        form.append(sheetfileline(line), ed.sheetWidth);
        form.append("\r\n");
    }
    return form;
}

bool storefileline(int line, const char *text, int len) {
    if (line < 0 || line >= ed.sheetLines || len < 0) return false;
    std::uint8_t *to = ed.sheet + line * ed.sheetWidth;
    // At width 78, a len of 80 leaves no padding and the last two bytes decide the result.
    const int kept = std::min(len, static_cast<int>(ed.sheetWidth));
    std::memcpy(to, text, kept);
    std::memset(to + kept, 0x20, ed.sheetWidth - kept);
    // Spaces past the margin are no loss: the line reads back the same.
    return std::all_of(text + kept, text + len, [](char c) { return c == ' '; });
}
