#include "sheet/fill.h"

#include "core/bytes.h"

#include <cstring>

namespace {

// Where every cell of the Sheet starts and how wide it is, read once from
// the first cell of each line as every reader of the Sheet reads it.
struct CellMap {
    std::int16_t start[SHEET_BYTES];  // the column of the cell a column belongs to
    std::uint8_t size[SHEET_BYTES];   // at a cell's first column: 1 or 2

    void read(const std::uint8_t *sheet, int width, int lines) {
        for (int line = 0; line < lines; line++) {
            const int base = line * width;
            for (int col = 0; col < width;) {
                // A lead byte in the last column has no second half on its
                // line: it is a cell of its own.
                const bool pair = kanjitype(sheet[base + col], BYTE_SINGLE) == BYTE_LEAD && col + 1 < width;
                size[base + col] = pair ? 2 : 1;
                start[base + col] = static_cast<std::int16_t>(col);
                if (pair) start[base + col + 1] = static_cast<std::int16_t>(col);
                col += pair ? 2 : 1;
            }
        }
    }
};

struct Flood {
    const std::uint8_t *sheet;
    int width, lines;
    const CellMap &map;
    FillArea &area;
    int queue[SHEET_BYTES];  // cells waiting, as offsets of their first column
    int queued = 0, taken = 0;
    std::uint8_t target[2];
    int targetSize;

    bool same(int offset) const {
        return map.size[offset] == targetSize && std::memcmp(sheet + offset, target, targetSize) == 0;
    }
    // The cell covering column `col` of `line`, when it belongs to the area
    // and is not in it yet, goes into it and waits for its neighbours.
    void reach(int line, int col) {
        if (line < 0 || line >= lines || col < 0 || col >= width) return;
        const int offset = line * width + map.start[line * width + col];
        if (area.marks[offset] || !same(offset)) return;
        std::memset(area.marks + offset, 1, map.size[offset]);
        area.cells++;
        queue[queued++] = offset;
    }
    void spread() {
        while (taken < queued) {
            const int offset = queue[taken++];
            const int line = offset / width, col = offset % width, size = map.size[offset];
            reach(line, col - 1);
            reach(line, col + size);
            for (int c = col; c < col + size; c++) {
                reach(line - 1, c);
                reach(line + 1, c);
            }
        }
    }
};

}  // namespace

void fillarea(const std::uint8_t *sheet, int width, int lines, int line, int col, FillArea &area) {
    std::memset(area.marks, 0, sizeof area.marks);
    area.cells = 0;
    if (line < 0 || line >= lines || col < 0 || col >= width) return;
    CellMap map;
    map.read(sheet, width, lines);
    const int first = line * width + map.start[line * width + col];
    Flood flood{sheet, width, lines, map, area, {}, 0, 0, {sheet[first], 0}, map.size[first]};
    if (flood.targetSize == 2) flood.target[1] = sheet[first + 1];
    flood.reach(line, col);
    flood.spread();
}

void filledline(const std::uint8_t *line, const std::uint8_t *marks, int width, std::uint8_t first, std::uint8_t second,
                std::uint8_t *out) {
    std::memcpy(out, line, width);
    const bool pair = isdoublebytecell(second);
    for (int col = 0; col < width;) {
        if (!marks[col]) {
            col++;
            continue;
        }
        if (!pair) {
            out[col++] = first;
        } else if (col + 1 < width && marks[col + 1]) {
            out[col++] = first;
            out[col++] = second;
        } else {
            out[col++] = 0x20;
        }
    }
}
