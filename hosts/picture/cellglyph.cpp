/*
 * Draws 8 x 16 glyphs from code rather than from a font. Control goes from drawnglyph, which sorts
 * the code by range, to a control picture, an arrow or a graphic, and from there the graphics that
 * are not lines, blocks or triangles go on to symbol. Each helper starts from a zeroed glyph and
 * returns it by value, so nothing is kept between calls. The inner helpers do not check their code
 * again: they rely on the ranges drawnglyph has tested.
 */
#include "hosts/picture/cellglyph.h"

#include <string_view>

namespace picture {
namespace {

// Lines meet where the ROM's box drawing meets: the vertical stroke in pixel
// column 3, the horizontal one in pixel row 7, double strokes in rows 5 and 9.
constexpr std::uint8_t VERTICAL = 0x10, LEFT_ARM = 0xF0, RIGHT_ARM = 0x1F, FULL = 0xFF;
constexpr int MIDDLE = 7, DOUBLE_TOP = 5, DOUBLE_BOTTOM = 9;

// Column 0 goes to bit 7, so ".##" becomes 0x60. A row shorter than the cell leaves its right side
// clear, which lets the three-pixel letters use this too; columns past the eighth are ignored.
constexpr std::uint8_t bits(std::string_view row) {
    std::uint8_t out = 0;
    for (std::size_t x = 0; x < row.size() && x < CELL_WIDTH; x++)
        if (row[x] == '#') out |= std::uint8_t(0x80 >> x);
    return out;
}

// `rows` drawn as '#' and '.', placed from pixel row `top` down.
CellGlyph art(int top, std::initializer_list<std::string_view> rows) {
    CellGlyph glyph{};
    // Nothing checks y against the cell, so `top` plus the number of rows must not exceed 16. The
    // ten-row kanji drawn from row 2 end at row 11.
    int y = top;
    for (std::string_view row : rows) glyph[y++] = bits(row);
    return glyph;
}

// Both ends are included, and the pixels are ORed in so that a stroke can cross arms already
// drawn.
void vertical(CellGlyph &glyph, int from, int to) {
    for (int y = from; y <= to; y++) glyph[y] |= VERTICAL;
}

// A box-drawing piece: which arms leave the centre.
CellGlyph box(bool up, bool down, bool left, bool right) {
    CellGlyph glyph{};
    // Up and down both include the middle row, so either one alone still touches the horizontal
    // arms.
    if (up) vertical(glyph, 0, MIDDLE);
    if (down) vertical(glyph, MIDDLE, CELL_HEIGHT - 1);
    // Both arms contain column 3, where the vertical stroke runs: together they give 0xFF, and a
    // corner has no gap. For 98h (down and right) row 7 is 0x10 | 0x1F = 0x1F and rows 8 to 15 are
    // 0x10.
    if (left) glyph[MIDDLE] |= LEFT_ARM;
    if (right) glyph[MIDDLE] |= RIGHT_ARM;
    return glyph;
}

// A vertical stroke crossed by a double horizontal one reaching `arms`.
CellGlyph doublebox(std::uint8_t arms, bool stroke) {
    CellGlyph glyph{};
    // The stroke runs the whole height, also between the two double lines; E1h has 0x1F in rows 5
    // and 9 and 0x10 in all the others.
    if (stroke) vertical(glyph, 0, CELL_HEIGHT - 1);
    glyph[DOUBLE_TOP] |= arms;
    glyph[DOUBLE_BOTTOM] |= arms;
    return glyph;
}

// The rounded corners bend through one diagonal pixel.
CellGlyph roundcorner(bool down, bool right) {
    CellGlyph glyph{};
    // The bend lies one row from the middle, on the side the stroke leaves by. For 9Ch (down and
    // right) row 7 is 0x07, row 8 is 0x08 and rows 9 to 15 are 0x10, so each step moves one column
    // towards column 3.
    int bend = down ? MIDDLE + 1 : MIDDLE - 1;
    // The arm stops short of the bend's column: right it covers columns 5 to 7, left columns 0 and
    // 1.
    glyph[MIDDLE] = right ? 0x07 : 0xC0;
    glyph[bend] = right ? 0x08 : 0x20;
    if (down)
        vertical(glyph, bend + 1, CELL_HEIGHT - 1);
    else
        vertical(glyph, 0, bend - 1);
    return glyph;
}

CellGlyph lowerblock(int eighths) {
    CellGlyph glyph{};
    // An eighth is two pixel rows, counted from the bottom: 1 fills rows 14 and 15, 8 starts at
    // row 0 and fills the cell.
    for (int y = CELL_HEIGHT - 2 * eighths; y < CELL_HEIGHT; y++) glyph[y] = FULL;
    return glyph;
}

CellGlyph leftblock(int eighths) {
    CellGlyph glyph{};
    // The shift is done in int and the cast keeps the low byte, so the columns stay set from the
    // left: 1 gives 0x80, 7 gives 0xFE.
    glyph.fill(std::uint8_t(FULL << (CELL_WIDTH - eighths)));
    return glyph;
}

// Half the cell, cut along its diagonal; `right` and `lower` name the corner
// the filled half holds.
CellGlyph triangle(bool right, bool lower) {
    CellGlyph glyph{};
    for (int y = 0; y < CELL_HEIGHT; y++)
        for (int x = 0; x < CELL_WIDTH; x++) {
            // Mirroring the coordinates lets one test serve all four corners: fx and fy grow
            // towards the corner that is filled.
            int fx = right ? x : CELL_WIDTH - 1 - x, fy = lower ? y : CELL_HEIGHT - 1 - y;
            // x counts double because the cell is twice as high as wide. For the lower right half,
            // row 0 reaches at most 14 and stays empty, row 1 reaches 15 at x = 7 and gives 0x01,
            // and row 15 is full. The opposite corner's sum is 29 less this one, so exactly one of
            // the two halves holds any pixel.
            if (2 * fx + fy >= CELL_HEIGHT - 1) glyph[y] |= std::uint8_t(0x80 >> x);
        }
    return glyph;
}

// Corner-to-corner strokes: ╱ rises to the right, ╲ falls.
CellGlyph diagonals(bool rising, bool falling) {
    CellGlyph glyph{};
    for (int y = 0; y < CELL_HEIGHT; y++) {
        // Two rows share one column, so the 16 rows cover the 8 columns: rising starts at 0x01 in
        // row 0 and ends at 0x80 in row 15.
        if (rising) glyph[y] |= std::uint8_t(0x80 >> ((CELL_HEIGHT - 1 - y) / 2));
        if (falling) glyph[y] |= std::uint8_t(0x80 >> (y / 2));
    }
    return glyph;
}

// The control pictures: two small letters, the first above on the left, the
// second below on the right, as the character ROM shows them.
struct MiniLetter {
    char name;
    std::string_view rows[5];
};
// Holds the letters and digits that CONTROL_NAMES uses. A new name there needs its characters
// here, since miniletter draws nothing for one it does not find.
constexpr MiniLetter MINI_LETTERS[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}}, {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
};
// The position is the code less one, from 01h "SH" to 1Bh "EC", so the order must not change.
constexpr std::string_view CONTROL_NAMES[] = {
    "SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT", "LF", "VT", "FF", "CR", "SO",
    "SI", "DL", "D1", "D2", "D3", "D4", "NK", "SY", "EB", "CN", "EM", "SB", "EC",
};

// bits() puts the letter in columns 0 to 2; `shift` moves it right from there. The letter takes
// five rows from `top`.
void miniletter(CellGlyph &glyph, char name, int top, int shift) {
    for (const MiniLetter &letter : MINI_LETTERS)
        if (letter.name == name)
            for (int y = 0; y < 5; y++) glyph[top + y] |= std::uint8_t(bits(letter.rows[y]) >> shift);
}

CellGlyph controlpicture(std::uint8_t code) {
    // Needs a code from 01h to 1Bh, as zero or a higher one would index outside the table. 0Dh
    // takes entry 12, "CR".
    std::string_view name = CONTROL_NAMES[code - 1];
    CellGlyph glyph{};
    miniletter(glyph, name[0], 2, 0);
    // The first letter fills rows 2 to 6 in columns 0 to 2, this one rows 9 to 13 in columns 4 to
    // 6, so they never touch.
    miniletter(glyph, name[1], 9, 4);
    return glyph;
}

// The shafts lie in pixel row 7 and pixel column 3, the same as the box-drawing lines. The default
// case is 1Fh, the one code left in the range.
CellGlyph arrow(std::uint8_t code) {
    switch (code) {
    case 0x1C: return art(5, {"....#...", ".....#..", "#######.", ".....#..", "....#..."});
    case 0x1D: return art(5, {"..#.....", ".#......", "#######.", ".#......", "..#....."});
    case 0x1E:
        return art(3, {"...#....", "..###...", ".#.#.#..", "#..#..#.", "...#....", "...#....", "...#....", "...#....",
                       "...#...."});
    default:
        return art(3, {"...#....", "...#....", "...#....", "...#....", "...#....", "#..#..#.", ".#.#.#..", "..###...",
                       "...#...."});
    }
}

// E8h..F7h: card suits, circles and the one-cell kanji of dates and times.
CellGlyph symbol(std::uint8_t code) {
    switch (code) {
    case 0xE8:
        return art(3, {"...#....", "..###...", ".#####..", "#######.", "#######.", "#######.", ".##.##..", "...#....",
                       "..###..."});
    case 0xE9: return art(4, {".##.##..", "#######.", "#######.", "#######.", ".#####..", "..###...", "...#...."});
    case 0xEA: return art(4, {"...#....", "..###...", ".#####..", "#######.", ".#####..", "..###...", "...#...."});
    case 0xEB: return art(3, {"..###...", "..###...", "##.#.##.", "#######.", "##.#.##.", "...#....", "..###..."});
    case 0xEC: return art(4, {"..###...", ".#####..", "#######.", "#######.", "#######.", ".#####..", "..###..."});
    case 0xED: return art(4, {"..###...", ".#...#..", "#.....#.", "#.....#.", "#.....#.", ".#...#..", "..###..."});
    case 0xEE: return diagonals(true, false);
    case 0xEF: return diagonals(false, true);
    case 0xF0: return diagonals(true, true);
    case 0xF1:  // 円
        return art(2, {"#######.", "#..#..#.", "#..#..#.", "#..#..#.", "#######.", "#.....#.", "#.....#.", "#.....#.",
                       "#.....#.", "#....##."});
    case 0xF2:  // 年
        return art(2, {".#......", ".######.", "#..#....", "...#....", ".#####..", ".#.#....", ".#.#....", "#######.",
                       "...#....", "...#...."});
    case 0xF3:  // 月
        return art(2, {".#####..", ".#...#..", ".#####..", ".#...#..", ".#####..", ".#...#..", ".#...#..", "#....#..",
                       "#...##.."});
    case 0xF4:  // 日
        return art(3, {".#####..", ".#...#..", ".#...#..", ".#####..", ".#...#..", ".#...#..", ".#####.."});
    case 0xF5:  // 時
        return art(2, {".....#..", "###.###.", "#.#..#..", "#.#####.", "###...#.", "#.######", "#.#.#.#.", "###..#..",
                       "#....#..", "....##.."});
    case 0xF6:  // 分
        return art(2, {"..#.#...", ".#...#..", "#.....#.", ".#####..", "..#..#..", "..#..#..", ".#...#..", "#..##..."});
    // F7h, as graphic passes on E8h to F7h only.
    default:  // 秒
        return art(2, {"...#.#..", "###..#..", ".#.#.#.#", "###..#..", ".#....#.", "###..#..", ".#..#...", ".#.#....",
                       ".##....."});
    }
}

CellGlyph graphic(std::uint8_t code) {
    // There is no lower bound here: the caller has already excluded codes below 80h. 80h gives one
    // eighth and 87h all eight.
    if (code <= 0x87) return lowerblock(code - 0x80 + 1);
    // 88h to 8Eh give one to seven eighths; the eighth step would repeat the full block of 87h.
    if (code <= 0x8E) return leftblock(code - 0x87);
    switch (code) {
    case 0x8F: return box(true, true, true, true);
    case 0x90: return box(true, false, true, true);
    case 0x91: return box(false, true, true, true);
    case 0x92: return box(true, true, true, false);
    case 0x93: return box(true, true, false, true);
    case 0x94: return art(0, {"########", "########"});
    case 0x95: return box(false, false, true, true);
    case 0x96: return box(true, true, false, false);
    case 0x97: {
        CellGlyph glyph{};
        glyph.fill(0x01);
        return glyph;
    }
    case 0x98: return box(false, true, false, true);
    case 0x99: return box(false, true, true, false);
    case 0x9A: return box(true, false, false, true);
    case 0x9B: return box(true, false, true, false);
    case 0x9C: return roundcorner(true, true);
    case 0x9D: return roundcorner(true, false);
    case 0x9E: return roundcorner(false, true);
    case 0x9F: return roundcorner(false, false);
    case 0xE0: return doublebox(FULL, false);
    case 0xE1: return doublebox(RIGHT_ARM, true);
    case 0xE2: return doublebox(FULL, true);
    case 0xE3: return doublebox(LEFT_ARM, true);
    case 0xE4: return triangle(true, true);
    case 0xE5: return triangle(false, true);
    case 0xE6: return triangle(true, false);
    case 0xE7: return triangle(false, false);
    default: return symbol(code);
    }
}

}  // namespace

CellGlyph drawnglyph(std::uint8_t code) {
    if (code >= 0x01 && code <= 0x1B) return controlpicture(code);
    if (code >= 0x1C && code <= 0x1F) return arrow(code);
    // The gap between the two ranges must stay out, because graphic would draw any code in it as
    // F7h.
    if ((code >= 0x80 && code <= 0x9F) || (code >= 0xE0 && code <= 0xF7)) return graphic(code);
    // Space and other codes without a drawing end here, so a caller can use the result without a
    // check.
    return CellGlyph{};
}

}  // namespace picture
