/*
 * Draws boxes with boxoutline and compares the cells it returns with text pictures. Each case
 * gives two corners, a character and a Sheet width. The test turns the character into Shift JIS
 * bytes, calls boxoutline, and lets drawn lay the cells out as UTF-8 rows. Because the comparison
 * is made on a grid, the order of the cells does not matter, but two cells in one place still
 * fail, since no picture contains the clash mark.
 */
#include "core/bytes.h"
#include "modes/outline.h"
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The outline drawn into rows `top`..`top + rows - 1` of `width` columns, as
// UTF-8 with trailing spaces removed; a double-byte glyph takes two columns.
// Two glyphs on one cell, or one glyph cutting another, show as '!'.
std::vector<std::string> drawn(const Outline &out, int width, int top, int rows) {
    // One column more than the width, so that a pair starting in the last column still has a place
    // for its right half. Rows have no such margin: `rows` must reach down to the lowest cell.
    std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(width + 1, " "));
    std::set<std::pair<int, int>> used;
    // Cells are assigned whole strings: GCC 12 at -O3 takes an assignment from
    // a literal for an overlapping copy (-Wrestrict).
    const std::string clash(1, '!');
    for (int i = 0; i < out.count; i++) {
        const OutlineCell &c = out.cells[i];
        const bool pair = isdoublebytecell(c.second);
        std::vector<std::string> &row = grid[c.y - top];
        const std::string glyph =
            charset::sjistoutf8(pair ? std::string{char(c.first), char(c.second)} : std::string{char(c.first)});
        // A pair claims both its columns. With pairs at columns 2 and 3, column 3 is claimed twice
        // and becomes '!', and the checks below keep a later glyph from painting over the mark.
        for (int k = 0; k < (pair ? 2 : 1); k++)
            if (!used.insert({c.x + k, c.y}).second) row[c.x + k] = clash;
        if (row[c.x] != clash) row[c.x] = glyph;
        // The right half becomes an empty string, so the joined line holds the glyph once although
        // it covers two columns.
        if (pair && row[c.x + 1] != clash) row[c.x + 1].clear();
    }
    std::vector<std::string> lines;
    for (const auto &row : grid) {
        std::string line;
        for (const std::string &cell : row) line += cell;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string repeated(const char *glyph, int times) {
    std::string s;
    for (int i = 0; i < times; i++) s += glyph;
    return s;
}

struct BoxCase {
    const char *what;
    const char *character;
    int x1, y1, x2, y2;
    int width;
    std::vector<std::string> picture;  // rows 1.., enough of them
};

// Four pairs starting at columns 0, 2, 4 and 6. It must stay above CASES, which copies it while
// the globals are being initialised in order of definition.
const std::vector<std::string> THIN = {"┌──┐", "│    │", "└──┘"};

const BoxCase CASES[] = {
    {"thin, corners top left and bottom right", "─", 0, 1, 6, 3, 10, THIN},
    {"thin, corners bottom right and top left", "─", 6, 3, 0, 1, 10, THIN},
    {"thin, corners top right and bottom left", "│", 6, 1, 0, 3, 10, THIN},
    {"thin, corners bottom left and top right", "┼", 0, 3, 6, 1, 10, THIN},
    {"a right edge off the even step comes back to it", "─", 0, 1, 7, 3, 10, THIN},
    {"bold", "━", 1, 1, 5, 2, 10, {" ┏━┓", " ┗━┛"}},
    {"bold sides and thin across", "┠", 0, 1, 4, 3, 10, {"┏─┓", "┃  ┃", "┗─┛"}},
    {"one row is a line", "┃", 2, 2, 8, 2, 10, {"", "  ━━━━"}},
    {"one column is a line", "━", 3, 1, 4, 3, 10, {"   ┃", "   ┃", "   ┃"}},
    {"one cell is the character", "┤", 4, 1, 4, 1, 10, {"    ┤"}},
    {"at the right edge of the Sheet the pair stays on it", "─", 4, 1, 9, 2, 10, {"    ┌─┐", "    └─┘"}},
    {"from the last column a pair goes back one", "─", 9, 1, 9, 2, 10, {"        │", "        │"}},
    {"the widest Sheet: the last pair's right half in column 79",
     "─",
     0,
     1,
     79,
     2,
     80,
     {"┌" + repeated("─", 38) + "┐", "└" + repeated("─", 38) + "┘"}},
    {"a plain single byte", "*", 2, 1, 4, 3, 10, {"  ***", "  * *", "  ***"}},
    {"a plain single byte to the last column", "#", 3, 1, 12, 2, 6, {"   ###", "   ###"}},
    {"a plain double byte on even steps", "■", 1, 1, 6, 3, 10, {" ■■■", " ■  ■", " ■■■"}},
};

TEST(Outline, BoxesOfEveryKindAgainstTheirPictures) {
    for (const BoxCase &c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string ch = *charset::utf8tosjis(c.character);
        Outline out;
        // A character of one byte is passed with 0x20 as its second byte.
        boxoutline(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1), static_cast<std::int16_t>(c.x2),
                   static_cast<std::int16_t>(c.y2), static_cast<std::uint8_t>(ch[0]),
                   ch.size() == 2 ? static_cast<std::uint8_t>(ch[1]) : 0x20, c.width, out);
        EXPECT_EQ(drawn(out, c.width, 1, static_cast<int>(c.picture.size())), c.picture);
    }
}

}  // namespace
