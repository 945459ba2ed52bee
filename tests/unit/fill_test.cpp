/*
 * Checks the area fill and the line fill on small sheets of Shift-JIS text, where a cell is one
 * single-byte or one double-byte character. Hand-drawn cases turn the marks from fillarea() into a
 * picture of '#' and '.' and compare it with the expected one. Random sheets compare the same kind
 * of picture with one from a slow, plain search kept in the tests. The last test feeds
 * hand-written marks straight to filledline(), so it does not depend on fillarea().
 */
#include "core/bytes.h"
#include "platform/charset.h"
#include "sheet/fill.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A small Sheet written as lines of UTF-8, each padded with spaces to `width`
// Shift-JIS bytes.
struct TestSheet {
    int width;
    std::vector<std::string> lines;  // Shift-JIS, `width` bytes each
    std::string bytes() const {
        std::string all;
        for (const std::string &l : lines) all += l;
        return all;
    }
};

// resize() cuts a line that is too long as well as padding a short one, so "" gives a blank line
// and every line ends up exactly `width` bytes. The text must have a Shift-JIS form, since the
// result of the conversion is used unchecked.
TestSheet sheetof(int width, std::initializer_list<const char *> utf8) {
    TestSheet s{width, {}};
    for (const char *line : utf8) {
        std::string sjis = *charset::utf8tosjis(line);
        sjis.resize(width, ' ');
        s.lines.push_back(sjis);
    }
    return s;
}

// The reference: the cells of each line read from its first byte, then a
// plain search from cell to cell through every pair of cells that touch
// left, right, up or down and hold the same bytes. Gives the marked columns
// as a picture, '#' for a marked column.
std::vector<std::string> referencefill(const TestSheet &s, int line, int col) {
    struct Cell {
        int line, col, size;
        std::string bytes;
    };
    std::vector<Cell> cells;
    // Maps each byte column to the index of its cell. Both halves of a double-byte character give
    // the same index, so a start on either half finds the whole cell.
    std::vector<std::vector<int>> at(s.lines.size(), std::vector<int>(s.width));
    for (int l = 0; l < static_cast<int>(s.lines.size()); l++) {
        for (int c = 0; c < s.width;) {
            const auto b = static_cast<std::uint8_t>(s.lines[l][c]);
            // Each cell starts afresh from BYTE_SINGLE. A lead byte in the last column has no
            // partner and becomes a cell of one byte, as the last byte of "ab\x82" does at width
            // 3.
            int size = kanjitype(b, BYTE_SINGLE) == BYTE_LEAD && c + 1 < s.width ? 2 : 1;
            for (int k = 0; k < size; k++) at[l][c + k] = static_cast<int>(cells.size());
            cells.push_back({l, c, size, s.lines[l].substr(c, size)});
            c += size;
        }
    }
    // On one line, cells touch when one ends where the other begins. On neighbouring lines their
    // column ranges must overlap: a pair in columns 0-1 touches a single in column 1 (0 < 2 and 1
    // < 2), but not one in column 2, because 2 < 2 fails.
    auto touch = [](const Cell &a, const Cell &b) {
        if (a.line == b.line) return a.col + a.size == b.col || b.col + b.size == a.col;
        if (a.line - b.line != 1 && b.line - a.line != 1) return false;
        return a.col < b.col + b.size && b.col < a.col + a.size;
    };
    // A cell enters `area` at the moment it is queued, so none is queued twice and the search
    // ends.
    std::set<int> area{at[line][col]};
    std::vector<int> todo{at[line][col]};
    while (!todo.empty()) {
        const Cell here = cells[todo.back()];
        todo.pop_back();
        for (int i = 0; i < static_cast<int>(cells.size()); i++) {
            if (area.count(i) || cells[i].bytes != here.bytes || !touch(here, cells[i])) continue;
            area.insert(i);
            todo.push_back(i);
        }
    }
    std::vector<std::string> picture(s.lines.size(), std::string(s.width, '.'));
    for (int i : area)
        for (int k = 0; k < cells[i].size; k++) picture[cells[i].line][cells[i].col + k] = '#';
    return picture;
}

std::vector<std::string> picture(const FillArea &area, int width, int lines) {
    std::vector<std::string> p(lines, std::string(width, '.'));
    for (int l = 0; l < lines; l++)
        for (int c = 0; c < width; c++)
            if (area.marks[l * width + c]) p[l][c] = '#';
    return p;
}

FillArea filled(const TestSheet &s, int line, int col) {
    const std::string bytes = s.bytes();
    FillArea area;
    fillarea(reinterpret_cast<const std::uint8_t *>(bytes.data()), s.width, static_cast<int>(s.lines.size()), line, col,
             area);
    return area;
}

// `cells` counts characters, not columns: the double-byte case marks six columns but expects 3.
// `line` and `col` count from 0, and `col` is a byte column.
struct FillCase {
    const char *what;
    TestSheet sheet;
    int line, col;
    std::vector<std::string> expected;
    int cells;
};

TEST(Fill, AreasAgainstTheirPictures) {
    const FillCase cases[] = {
        {"an open Sheet is one area", sheetof(4, {"", "", ""}), 1, 2, {"####", "####", "####"}, 12},
        {"a closed box keeps the fill inside",
         sheetof(6, {"######", "#    #", "# ## #", "######"}),
         1,
         1,
         {"......", ".####.", ".#..#.", "......"},
         6},
        {"up, down, left and right only: a diagonal gap is a border",
         sheetof(4, {"  ##", "##  "}),
         0,
         0,
         {"##..", "...."},
         2},
        {"a double-byte character is one cell, entered from its second half too",
         sheetof(6, {"ああ  ", "あx   "}),
         0,
         3,
         {"####..", "##...."},
         3},
        {"a double-byte cell touches both single cells below it",
         sheetof(4, {"あ  ", "ab  ", " b  "}),
         1,
         1,
         {"....", ".#..", ".#.."},
         2},
        {"a half-width space is not a full-width one", sheetof(6, {"　  　"}), 0, 2, {"..##.."}, 2},
        {"a lead byte in the last column is a cell of its own",
         TestSheet{3, {"ab\x82", "ab\x82"}},
         0,
         2,
         {"..#", "..#"},
         2},
        {"off the Sheet: nothing", sheetof(3, {"   "}), 1, 0, {"..."}, 0},
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.what);
        FillArea area = filled(c.sheet, c.line, c.col);
        EXPECT_EQ(picture(area, c.sheet.width, static_cast<int>(c.sheet.lines.size())), c.expected);
        EXPECT_EQ(area.cells, c.cells);
    }
}

// The fill starts in the last column of the last line, so the mark at index 0 shows that it
// reached the opposite corner. The buffer is blank throughout, so only the given line count can
// stop it at 78 * 51.
TEST(Fill, TheWholeSheetOfSpacesIsOneArea) {
    const std::string blank(SHEET_BYTES, ' ');
    FillArea area;
    fillarea(reinterpret_cast<const std::uint8_t *>(blank.data()), 78, 51, 50, 77, area);
    EXPECT_EQ(area.cells, 78 * 51);
    EXPECT_EQ(area.marks[0], 1);
    EXPECT_EQ(area.marks[78 * 51 - 1], 1);
    EXPECT_EQ(area.marks[78 * 51], 0) << "the bytes after the last line belong to no line";
}

TEST(Fill, RandomSheetsAgreeWithTheReference) {
    // The fixed seed gives the same sheets on every run, so a failing round number can be run
    // again.
    std::mt19937 random(21);
    // The space is listed twice to be drawn more often. With so few different pieces, equal
    // neighbours are common and areas grow beyond one cell.
    const char *pieces[] = {" ", " ", "a", "あ", "い"};
    for (int round = 0; round < 300; round++) {
        const int width = 2 + static_cast<int>(random() % 9), lines = 1 + static_cast<int>(random() % 6);
        TestSheet s{width, {}};
        for (int l = 0; l < lines; l++) {
            std::string line;
            while (static_cast<int>(line.size()) < width) line += *charset::utf8tosjis(pieces[random() % 5]);
            line.resize(width);  // may end in a lone lead byte
            s.lines.push_back(line);
        }
        const int line = static_cast<int>(random() % lines), col = static_cast<int>(random() % width);
        SCOPED_TRACE(round);
        // Only the marked columns are compared here; the cell count is checked in the tests above.
        EXPECT_EQ(picture(filled(s, line, col), width, lines), referencefill(s, line, col));
    }
}

TEST(Fill, FilledLinesWithSingleAndDoubleByteCharacters) {
    // `marks` has one character for each Shift-JIS byte, not for each character of `line`: three
    // kana need six. `line`, `character` and `expected` are UTF-8.
    struct Case {
        const char *what, *line, *marks;
        const char *character;
        const char *expected;
    };
    // In the second case the run of five columns takes two pairs in columns 0-3; the fifth column
    // cannot hold half a pair and becomes a space.
    const Case cases[] = {
        {"single byte in every marked column", "ab  cd", "..##.#", "*", "ab**c*"},
        {"double byte from the left of each run", "      ", "#####.", "■", "■■  "},
        {"a single column left at a run's end gets a space", "abcdef", "###...", "■", "■ def"},
        {"runs of one column", "xaxbxc", "#.#.#.", "■", " a b c"},
        {"a double-byte cell filled with a single byte takes it twice", "あいう", "..##..", "*", "あ**う"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = *charset::utf8tosjis(c.line), ch = *charset::utf8tosjis(c.character);
        std::vector<std::uint8_t> marks;
        for (const char *m = c.marks; *m; m++) marks.push_back(*m == '#');
        // filledline() gets a single length for both arrays, so a mistyped case must stop here.
        ASSERT_EQ(marks.size(), line.size());
        // Prefilled with '?', which no case expects, so a column that filledline() leaves
        // unwritten shows up.
        std::string out(line.size(), '?');
        // A single-byte character is passed with a space as its second byte.
        filledline(reinterpret_cast<const std::uint8_t *>(line.data()), marks.data(), static_cast<int>(line.size()),
                   static_cast<std::uint8_t>(ch[0]), ch.size() == 2 ? static_cast<std::uint8_t>(ch[1]) : 0x20,
                   reinterpret_cast<std::uint8_t *>(out.data()));
        EXPECT_EQ(charset::sjistoutf8(out), c.expected);
    }
}

}  // namespace
