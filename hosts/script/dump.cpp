/*
 * Renders the emulated screen, its attributes, its graphics page, the program's sheet and its
 * state as lines of text. Nothing is kept between calls. screen, attr and gfx cover the same grid
 * of TextScreen::ROWS by TextScreen::COLS cells; attr and gfx share one walk and differ in the
 * function that turns a cell into a character. The lines from any of these go to section, which
 * joins them under a header.
 */
#include "hosts/script/dump.h"

#include <array>

#include "platform/charset.h"
#include "platform/machine.h"

namespace dump {
namespace {

// For an empty line or one of blanks the search gives npos, and npos + 1 wraps to 0, so the whole
// line is erased.
void trimblanks(std::string &line) { line.erase(line.find_last_not_of(' ') + 1); }

// The colour letters in colour-number order.
constexpr char COLOUR_LETTERS[] = "krgybmcw";

char attrletter(std::uint8_t attribute) {
    if (!(attribute & ATTR_VISIBLE)) return '.';
    char letter = COLOUR_LETTERS[attrcolour(attribute)];
    return attribute & ATTR_REVERSE ? static_cast<char>(letter - 'a' + 'A') : letter;
}

char gfxcell(const GraphicsPlane &plane, int col, int row) {
    std::array<int, 8> counts{};
    for (int y = row * CELL_HEIGHT; y < (row + 1) * CELL_HEIGHT; ++y)
        for (int x = col * CELL_WIDTH; x < (col + 1) * CELL_WIDTH; ++x) ++counts[plane.shownPixel(x, y)];
    // Strictly more wins, so a tie goes to the lower colour.
    int best = 0, bestCount = 0;
    // Colour 0 takes no part, so a single pixel of colour 3 in an otherwise empty cell gives '3';
    // '.' needs colour 0 throughout.
    for (int colour = 1; colour < 8; ++colour)
        if (counts[colour] > bestCount) best = colour, bestCount = counts[colour];
    return best ? static_cast<char>('0' + best) : '.';
}

// One character per cell, a line per row.
template <typename CellChar>
Lines cellgrid(CellChar cellchar) {
    Lines lines;
    for (int row = 0; row < TextScreen::ROWS; ++row) {
        std::string line;
        for (int col = 0; col < TextScreen::COLS; ++col) line += cellchar(col, row);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

Lines screen(const TextScreen &text) {
    Lines lines;
    for (int row = 0; row < TextScreen::ROWS; ++row) {
        std::string line;
        for (int col = 0; col < TextScreen::COLS; ++col) {
            CodeCell cell = text.codeCell(col, row);
            if (cell.kind == CodeKind::Single) {
                line += charset::glyph(cell.code);
            } else if (cell.kind == CodeKind::Pair) {
                line += charset::jisutf8(cell.jis);
                // A pair fills two columns but adds one character, so its right half is skipped. A
                // line here can therefore be shorter in characters than the same row of attr.
                ++col;
            } else {
                line += '?';
            }
        }
        trimblanks(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

Lines attr(const TextScreen &text) {
    return cellgrid([&](int col, int row) { return attrletter(text.attrAt(col, row)); });
}

Lines gfx(const GraphicsPlane &plane) {
    return cellgrid([&](int col, int row) { return gfxcell(plane, col, row); });
}

Lines sheet(const std::vector<std::string> &sjisLines) {
    Lines lines;
    for (const std::string &sjis : sjisLines) {
        std::string line = charset::sjistoutf8(sjis);
        // Trimming comes before the cut at the end of the list, so that a last line of blanks
        // counts as empty.
        trimblanks(line);
        lines.push_back(std::move(line));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

Lines state(const StatePairs &pairs, Machine &machine) {
    Lines lines;
    for (const auto &[name, value] : pairs) lines.push_back(value.empty() ? name : name + " " + value);
    auto shown = [](bool on) { return on ? " shown" : " hidden"; };
    lines.push_back("console " + std::to_string(machine.console.cursorCol()) + " " +
                    std::to_string(machine.console.cursorRow()) + shown(machine.console.cursorShown()));
    lines.push_back("pointer " + std::to_string(pixelcol(machine.mouse.x())) + " " +
                    std::to_string(pixelrow(machine.mouse.y())) + shown(machine.mouse.shown()));
    return lines;
}

// The count tells a reader where the section ends, even if one of its lines looks like a header;
// without lines the header ends in 0.
std::string section(const char *name, const Lines &lines) {
    std::string out = "== " + std::string(name) + " " + std::to_string(lines.size()) + "\n";
    for (const std::string &line : lines) out += line + "\n";
    return out;
}

}  // namespace dump
