#include "region/region.h"

#include "core/bytes.h"
#include "core/state.h"
#include "sheet/sheetmodel.h"

#include <algorithm>
#include <utility>

namespace {

// A row of spaces as wide as the widest region.
struct BlankRow {
    std::uint8_t bytes[80];
    constexpr BlankRow() : bytes{} {
        for (std::uint8_t &b : bytes) b = 0x20;
    }
};
constexpr BlankRow BLANK_ROW;

// One row of a region into the Block: the bytes of columns x1..x2 of the line,
// a trail byte at the left edge or a lead byte at the right edge (one cell
// region too) becoming a space, so the Block holds no half character.
void copyrow(const std::uint8_t *line, std::int16_t x1, std::int16_t x2, std::uint8_t *out) {
    ByteClass cls = BYTE_SINGLE;
    for (std::int16_t x = 0; x <= x2; x++) {
        cls = kanjitype(line[x], cls);
        if (x < x1) continue;
        std::uint8_t b = line[x];
        if ((x == x1 && cls == BYTE_TRAIL) || (x == x2 && cls == BYTE_LEAD)) b = 0x20;
        out[x - x1] = b;
    }
}

}  // namespace

BlockShape clipshape() { return {ed.clipRows, ed.clipCols}; }

void putblock(const std::uint8_t *data, BlockShape shape, std::uint8_t attr, std::int16_t x, std::int16_t y,
              PutMode mode) {
    for (std::int16_t i = 0; i < shape.rows; i++) {
        int line = y + i + ed.topLineOffset;
        if (line < 0 || line >= ed.sheetLines) continue;
        putsheetstr(data + i * shape.cols, shape.cols, attr, x, static_cast<std::int16_t>(y + i), mode);
    }
}

void copyrect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool cut) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A region lies in the drawing area on the Sheet's columns; whatever a
    // caller passes, nothing outside the shown lines is read and the Block
    // fits the clipboard.
    x1 = std::max<std::int16_t>(x1, 0);
    x2 = std::min<std::int16_t>(x2, static_cast<std::int16_t>(ed.sheetWidth - 1));
    y1 = std::max<std::int16_t>(y1, 1);
    y2 = std::min<std::int16_t>(y2, static_cast<std::int16_t>(ed.statusRow - 1));
    ed.clipCols = static_cast<std::int16_t>(x2 - x1 + 1);
    ed.clipRows = static_cast<std::int16_t>(y2 - y1 + 1);
    if (cut) undosave(y1 + ed.topLineOffset, y2 + ed.topLineOffset, UNDO_FIRST);
    // A cut is one step, however many rows it blanks.
    SheetStep step;
    for (std::int16_t j = 0; j < ed.clipRows; j++) {
        std::int16_t y = static_cast<std::int16_t>(y1 + j);
        copyrow(sheetlinebytes(y + ed.topLineOffset), x1, x2, ed.clipBuffer + j * ed.clipCols);
        // The writer also blanks the other half of a character cut at either
        // edge, so no half character stays on the Sheet.
        if (cut) putsheetstr(BLANK_ROW.bytes, ed.clipCols, ed.attrText, x1, y, PUT_BOTH);
    }
}
