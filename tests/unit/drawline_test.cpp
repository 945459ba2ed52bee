/*
 * Checks which cells a straight run of characters covers, once as a preview and once as a
 * committed line. A table gives the end points and the expected cells, and both parameterised
 * tests run over every entry. The preview may touch only the screen, while the commit must also
 * change the Sheet, set the modified flag and record the undo lines. Cells are compared as sets,
 * so the drawing order is not tested. A separate test pins down that the snapshot comes before the
 * first write.
 */
#include "editor_fixture.h"

#include "modes/linemode.h"
#include "screen/cells.h"

#include <set>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;  // (column, row)

constexpr std::uint8_t STAR = '*';
// "■" (81A1h): JIS 2223h, so the halves hold 02h 23h and 02h A3h.
constexpr std::uint8_t SQUARE[2] = {0x81, 0xA1};

struct LineRun {
    const char *what;
    Cell from, to;
    bool doublebyte;
    std::vector<Cell> put;  // the cells of the characters, left halves for pairs
};

// GoogleTest finds this by argument-dependent lookup and prints the description in place of the
// raw bytes of the struct.
void PrintTo(const LineRun &run, std::ostream *out) { *out << run.what; }

std::vector<Cell> rowcells(int row, std::initializer_list<int> columns) {
    std::vector<Cell> cells;
    for (int x : columns) cells.push_back({x, row});
    return cells;
}

// A run steps along its longer axis and truncates the other coordinate. In the double run from
// (0,1) to (6,3) the row rises by 1/3 per column: column 1 is skipped because the pair at 0 covers
// it, but column 3 has moved to row 2 and is put although the pair at 2 reaches under it on row 1.
// Steep runs step by row, so a pair never hides the next one. In the last entry column 20 still
// lands on the end row 15, despite the rounded slope.
const LineRun RUNS[] = {
    {"flat single", {2, 5}, {10, 5}, false, rowcells(5, {2, 3, 4, 5, 6, 7, 8, 9, 10})},
    {"flat double skips the covered columns", {2, 5}, {10, 5}, true, rowcells(5, {2, 4, 6, 8, 10})},
    {"rows truncated, not rounded", {0, 1}, {3, 2}, false, {{0, 1}, {1, 1}, {2, 1}, {3, 2}}},
    {"right to left, rising",
     {10, 3},
     {0, 8},
     false,
     {{0, 8}, {1, 7}, {2, 7}, {3, 6}, {4, 6}, {5, 5}, {6, 5}, {7, 4}, {8, 4}, {9, 3}, {10, 3}}},
    {"double on a slope skips only on the same row", {0, 1}, {6, 3}, true, {{0, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}}},
    {"steep",
     {5, 1},
     {7, 10},
     false,
     {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {6, 6}, {6, 7}, {6, 8}, {6, 9}, {7, 10}}},
    {"steep double skips no row",
     {5, 1},
     {7, 10},
     true,
     {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {6, 6}, {6, 7}, {6, 8}, {6, 9}, {7, 10}}},
    {"double start limited to 76", {77, 4}, {70, 4}, true, rowcells(4, {70, 72, 74, 76})},
    {"double start at 79 limited to 76", {79, 6}, {74, 6}, true, rowcells(6, {74, 76})},
    {"single start at 79 limited to 77", {79, 7}, {75, 7}, false, rowcells(7, {75, 76, 77})},
    {"vertical upwards, single",
     {3, 9},
     {3, 2},
     false,
     {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}}},
    {"vertical upwards, double",
     {3, 9},
     {3, 2},
     true,
     {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}}},
    {"one cell", {12, 12}, {12, 12}, false, {{12, 12}}},
    // The slope 14/20 is held as 0.699999988, so column 10 lands on row 7.
    {"single precision", {0, 1}, {20, 15}, false, {{0, 1},   {1, 1},   {2, 2},   {3, 3},   {4, 3},   {5, 4},
                                                   {6, 5},   {7, 5},   {8, 6},   {9, 7},   {10, 7},  {11, 8},
                                                   {12, 9},  {13, 10}, {14, 10}, {15, 11}, {16, 12}, {17, 12},
                                                   {18, 13}, {19, 14}, {20, 15}}},
};

class DrawLineTest : public EditorTest, public ::testing::WithParamInterface<LineRun> {
protected:
    void draw(std::uint8_t attr, DrawTarget target) {
        const LineRun &run = GetParam();
        // A second byte of 20h marks a single-byte character; a pair passes both of its bytes.
        drawline(run.from.first, run.from.second, run.to.first, run.to.second, run.doublebyte ? SQUARE[0] : STAR,
                 run.doublebyte ? SQUARE[1] : 0x20, attr, target);
    }

    // Every screen cell the run's characters cover.
    std::set<Cell> coveredcells() const {
        std::set<Cell> cells;
        for (const Cell &c : GetParam().put) {
            cells.insert(c);
            // The table lists only left halves, so the right half is added here.
            if (GetParam().doublebyte) cells.insert({c.first + 1, c.second});
        }
        return cells;
    }
};

TEST_P(DrawLineTest, APreviewWritesTheCellsOfTheRunOnTheScreenOnly) {
    // The attribute serves as a marker: the scan of the whole screen finds stray writes as well as
    // missing ones.
    const std::uint8_t PREVIEW = 0x81;
    draw(PREVIEW, DRAW_PREVIEW);

    std::set<Cell> marked;
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 80; x++)
            if (attr(x, y) == PREVIEW) marked.insert({x, y});
    EXPECT_EQ(marked, coveredcells());
    for (const Cell &c : GetParam().put) {
        auto [x, y] = c;
        if (GetParam().doublebyte) {
            EXPECT_EQ(code(x, y), 0x02);
            EXPECT_EQ(code(x, y, 1), 0x23);
            // The right half repeats the low byte with 80h added: 23h becomes A3h.
            EXPECT_EQ(code(x + 1, y, 1), 0xA3);
        } else {
            EXPECT_EQ(code(x, y), STAR);
        }
    }
    // ASSERT stops at the first wrong byte, which avoids one message for each byte of the Sheet.
    for (int i = 0; i < SHEET_BYTES; i++) ASSERT_EQ(ed.sheet[i], 0x20) << "Sheet byte " << i;
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(ed.undoFirstLine, -1);
}

TEST_P(DrawLineTest, AFixedRunGoesIntoTheSheetAfterASnapshotOfItsLines) {
    const LineRun &run = GetParam();
    std::vector<std::uint8_t> expected(ed.sheet, ed.sheet + SHEET_BYTES);
    for (const Cell &c : run.put) {
        // Table rows are screen rows, and topLineOffset turns them into Sheet lines. Starting from
        // a copy of the Sheet means that every byte outside the run is compared too.
        int offset = (c.second + ed.topLineOffset) * ed.sheetWidth + c.first;
        if (run.doublebyte) {
            expected[offset] = SQUARE[0];
            expected[offset + 1] = SQUARE[1];
        } else {
            expected[offset] = STAR;
        }
    }
    // The power-on colour is the text colour; another one shows what was drawn.
    const std::uint8_t UNTOUCHED = 0x05;
    markrect(0, 0, 79, 24, UNTOUCHED);
    draw(ed.attrText, DRAW_COMMIT);

    EXPECT_EQ(std::vector<std::uint8_t>(ed.sheet, ed.sheet + SHEET_BYTES), expected);
    EXPECT_EQ(ed.modified, 1);
    // The lines are ordered even when the run goes upwards: from row 9 to row 2 the snapshot spans
    // rows 2 to 9, each plus topLineOffset.
    EXPECT_EQ(ed.undoFirstLine, std::min(run.from.second, run.to.second) + ed.topLineOffset);
    EXPECT_EQ(ed.undoLastLine, std::max(run.from.second, run.to.second) + ed.topLineOffset);
    // One commit fills only the first of the two snapshots.
    EXPECT_EQ(ed.undoFirstLine2, -1);
    std::set<Cell> drawn;
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 80; x++)
            if (attr(x, y) != UNTOUCHED) drawn.insert({x, y});
    EXPECT_EQ(drawn, coveredcells());
    for (const Cell &c : coveredcells()) EXPECT_EQ(attr(c.first, c.second), ed.attrText);
}

INSTANTIATE_TEST_SUITE_P(WorkedRuns, DrawLineTest, ::testing::ValuesIn(RUNS),
                         [](const ::testing::TestParamInfo<LineRun> &info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so two descriptions must not
                             // differ in punctuation alone.
                             for (const char *p = info.param.what; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

class DrawLineSnapshotTest : public EditorTest {};

// The snapshot holds the lines as they were before the run wrote them.
TEST_F(DrawLineSnapshotTest, TheSnapshotIsTakenBeforeTheRunWrites) {
    ed.sheet[(3 + ed.topLineOffset) * ed.sheetWidth + 4] = 'a';
    drawline(4, 3, 4, 6, STAR, 0x20, ed.attrText, DRAW_COMMIT);
    // undoRows counts from the first saved line, so index 0 is screen row 3 and index 3 is row 6.
    // A snapshot taken after the run would hold stars in both places.
    EXPECT_EQ(ed.undoRows[0][4], 'a');
    EXPECT_EQ(ed.undoRows[3][4], 0x20);
    EXPECT_EQ(ed.sheet[(3 + ed.topLineOffset) * ed.sheetWidth + 4], STAR);
}

}  // namespace
