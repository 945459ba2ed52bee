#include "hosts/terminal/gfxcells.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

namespace terminal {

namespace {

// The lit pixels of a cell, one byte per pixel row, bit x for column x.
struct Mask {
    std::array<std::uint8_t, CELL_HEIGHT> rows{};
};

struct Shape {
    std::string_view glyph;
    Mask mask;
};

Mask band(int top, int bottom, std::uint8_t bits) {
    Mask m;
    for (int y = top; y <= bottom; y++) m.rows[y] = bits;
    return m;
}

Mask operator|(Mask a, const Mask &b) {
    for (int y = 0; y < CELL_HEIGHT; y++) a.rows[y] |= b.rows[y];
    return a;
}

// The block elements a filled area can be drawn with, emptiest first so that
// a tie keeps the cell plain.
const std::vector<Shape> &blockshapes() {
    static const std::vector<Shape> shapes = [] {
        const Mask ul = band(0, 7, 0x0F), ur = band(0, 7, 0xF0), ll = band(8, 15, 0x0F), lr = band(8, 15, 0xF0);
        std::vector<Shape> s = {{"", Mask{}}};
        const std::string_view lower[] = {"▁", "▂", "▃", "▄", "▅", "▆", "▇"};
        const std::string_view left[] = {"▏", "▎", "▍", "▌", "▋", "▊", "▉"};
        for (int n = 1; n <= 7; n++) {
            s.push_back({lower[n - 1], band(CELL_HEIGHT - 2 * n, CELL_HEIGHT - 1, 0xFF)});
            s.push_back({left[n - 1], band(0, CELL_HEIGHT - 1, std::uint8_t((1 << n) - 1))});
        }
        s.push_back({"▔", band(0, 1, 0xFF)});
        s.push_back({"▀", band(0, 7, 0xFF)});
        s.push_back({"▕", band(0, CELL_HEIGHT - 1, 0x80)});
        s.push_back({"▐", band(0, CELL_HEIGHT - 1, 0xF0)});
        s.push_back({"▘", ul});
        s.push_back({"▝", ur});
        s.push_back({"▖", ll});
        s.push_back({"▗", lr});
        s.push_back({"▚", ul | lr});
        s.push_back({"▞", ur | ll});
        s.push_back({"▙", ul | ll | lr});
        s.push_back({"▛", ul | ur | ll});
        s.push_back({"▜", ul | ur | lr});
        s.push_back({"▟", ur | ll | lr});
        return s;
    }();
    return shapes;
}

// A lit pixel left out counts twice an unlit one drawn, so that thin strokes
// still show.
int mismatch(const Mask &want, const Mask &shape) {
    int score = 0;
    for (int y = 0; y < CELL_HEIGHT; y++) {
        score += 2 * std::popcount(std::uint8_t(want.rows[y] & ~shape.rows[y]));
        score += std::popcount(std::uint8_t(shape.rows[y] & ~want.rows[y]));
    }
    return score;
}

std::string_view closestblock(const Mask &mask) {
    const Shape *best = nullptr;
    int bestScore = 0;
    for (const Shape &s : blockshapes()) {
        int score = mismatch(mask, s.mask);
        if (!best || score < bestScore) {
            best = &s;
            bestScore = score;
        }
    }
    return best->glyph;
}

// Where thin lines run through a cell, by band: none, top/left, middle, bottom/right.
enum Band { NONE, NEAR, MIDDLE, FAR };

// A cell whose lit pixels all lie on a few nearly full pixel rows and columns
// shows a line: the glyph is picked by where those lines run. More rows or
// columns than MAX_LINES make an area, not a line.
constexpr int MAX_LINES = 3;

std::string_view lineglyph(const Mask &mask) {
    int lit = 0;
    std::uint8_t lineCols = 0;
    for (int y = 0; y < CELL_HEIGHT; y++) lit += std::popcount(mask.rows[y]);
    if (lit > CELL_WIDTH * CELL_HEIGHT / 2) return {};
    for (int x = 0; x < CELL_WIDTH; x++) {
        int n = 0;
        for (int y = 0; y < CELL_HEIGHT; y++) n += (mask.rows[y] >> x) & 1;
        if (n >= CELL_HEIGHT / 2) lineCols |= std::uint8_t(1 << x);
    }
    if (std::popcount(lineCols) > MAX_LINES) return {};
    bool top = false, middle = false, bottom = false;
    int lineRows = 0;
    for (int y = 0; y < CELL_HEIGHT; y++) {
        bool lineRow = std::popcount(mask.rows[y]) >= CELL_WIDTH / 2;
        if (!lineRow && (mask.rows[y] & ~lineCols)) return {};  // a pixel off every line
        if (!lineRow) continue;
        lineRows++;
        (y < 4 ? top : y < 12 ? middle : bottom) = true;
    }
    if (lineRows > MAX_LINES) return {};
    bool left = lineCols & 0x07, centre = lineCols & 0x18, right = lineCols & 0xE0;
    if (top && bottom) return "═";
    if (left && right) return "║";
    Band h = middle ? MIDDLE : top ? NEAR : bottom ? FAR : NONE;
    Band v = centre ? MIDDLE : left ? NEAR : right ? FAR : NONE;
    static const std::string_view table[4][4] = {
        {"", "▏", "│", "▕"},
        {"▔", "┌", "┬", "┐"},
        {"─", "├", "┼", "┤"},
        {"▁", "└", "┴", "┘"},
    };
    return table[h][v];
}

}  // namespace

GfxCell gfxcell(const GraphicsPlane &gfx, int col, int row) {
    Mask mask;
    int count[8] = {};
    for (int y = 0; y < CELL_HEIGHT; y++) {
        for (int x = 0; x < CELL_WIDTH; x++) {
            std::uint8_t p = gfx.shownPixel(col * CELL_WIDTH + x, row * CELL_HEIGHT + y) & 7;
            count[p]++;
            if (p) mask.rows[y] |= std::uint8_t(1 << x);
        }
    }
    if (count[0] == CELL_WIDTH * CELL_HEIGHT) return {};
    std::uint8_t colour = 1;
    for (std::uint8_t c = 2; c < 8; c++)
        if (count[c] > count[colour]) colour = c;
    GfxCell cell;
    cell.colour = std::uint8_t(gfxcolournumber(colour));
    if (count[0] == 0) {
        cell.solid = true;
        cell.glyph = "█";
        return cell;
    }
    cell.glyph = lineglyph(mask);
    if (cell.glyph.empty()) cell.glyph = closestblock(mask);
    return cell;
}

// The glyphs come from a few dozen fixed ones, so the list stays short and
// the index fits a byte.
std::uint8_t GfxCells::glyphindex(std::string_view glyph) {
    auto known = std::find(glyphs_.begin(), glyphs_.end(), glyph);
    if (known == glyphs_.end()) known = glyphs_.insert(known, glyph);
    return std::uint8_t(known - glyphs_.begin());
}

bool GfxCells::update(const GraphicsPlane &gfx) {
    if (valid_ && generation_ == gfx.generation()) return false;
    for (int row = 0; row < TextScreen::ROWS; row++) {
        for (int col = 0; col < TextScreen::COLS; col++) {
            const GfxCell cell = gfxcell(gfx, col, row);
            cells_[row * TextScreen::COLS + col] = {glyphindex(cell.glyph), cell.colour, cell.solid};
        }
    }
    valid_ = true;
    generation_ = gfx.generation();
    return true;
}

bool GfxCells::samerow(int a, int b) const {
    static_assert(std::has_unique_object_representations_v<Kept>);
    return std::memcmp(&cells_[std::size_t(a * TextScreen::COLS)], &cells_[std::size_t(b * TextScreen::COLS)],
                       sizeof(Kept) * TextScreen::COLS) == 0;
}

}  // namespace terminal
