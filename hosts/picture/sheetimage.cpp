/*
 * Draws the Sheet cell by cell, the bytes deciding between a single glyph and the two halves of a
 * pair. The first line sets the width, and the offsets rely on the others having the same.
 */
#include "hosts/picture/sheetimage.h"

#include <algorithm>

#include "platform/charset.h"

namespace picture {

Image rendersheet(const std::vector<std::string> &lines, int shownLines, std::uint8_t attr, const ScreenFont &font) {
    const int width = lines.empty() ? 0 : int(lines.front().size());
    shownLines = std::clamp(shownLines, 0, int(lines.size()));
    Image image(width * CELL_WIDTH, shownLines * CELL_HEIGHT);
    std::string sheet;
    // Lines past shownLines are joined too, so a pair starting in the last cell shown still finds
    // its second byte.
    for (const std::string &line : lines) sheet += line;
    for (int row = 0; row < shownLines; row++) {
        for (int col = 0; col < width;) {
            std::size_t offset = std::size_t(row) * std::size_t(width) + std::size_t(col);
            auto byte = std::uint8_t(sheet[offset]);
            if (!charset::startspair(byte) || offset + 1 == sheet.size()) {
                drawcell(image, col++, row, font.single(byte), attr);
                continue;
            }
            std::uint16_t jis = charset::sjistojis(byte, std::uint8_t(sheet[offset + 1]));
            drawcell(image, col, row, font.kanjihalf(jis, false), attr);
            if (col + 1 < width) drawcell(image, col + 1, row, font.kanjihalf(jis, true), attr);
            // At width 80 a pair starting in column 79 takes byte 80; the next row reads that byte
            // again as its column 0.
            col += 2;
        }
    }
    return image;
}

}  // namespace picture
