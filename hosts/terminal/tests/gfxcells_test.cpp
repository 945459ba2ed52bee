// Which character stands for a cell's pixels, and the narrow stand-ins.
#include <gtest/gtest.h>

#include "hosts/terminal/gfxcells.h"
#include "hosts/terminal/narrow.h"

namespace terminal {
namespace {

struct Rect {
    int style, x1, y1, x2, y2;
};

struct GfxCase {
    const char *name;
    std::vector<Rect> rects;  // in pixels of cell (1, 1), which starts at (8, 16)
    std::string_view glyph;
    bool solid = false;
};

TEST(GfxCells, CellPixelsBecomeTheirClosestCharacter) {
    const int O = GFX_OUTLINE, F = GFX_FILLED;
    // The cell spans x 8 to 15 and y 16 to 31, corners included. Outlines reach past it on
    // purpose: {O, 0, 16, 100, 31} has its sides at x 0 and x 100, so only its top and bottom
    // edges cross the cell and give ═.
    const std::vector<GfxCase> cases = {
        {"nothing", {}, ""},
        {"one pixel is too little", {{F, 11, 20, 11, 20}}, ""},
        {"line along the bottom", {{F, 8, 31, 15, 31}}, "▁"},
        {"half a line along the bottom", {{F, 12, 31, 15, 31}}, "▁"},
        {"line along the top", {{F, 8, 16, 15, 16}}, "▔"},
        {"line through the middle", {{F, 8, 23, 15, 23}}, "─"},
        {"vertical line in the middle", {{F, 12, 16, 12, 31}}, "│"},
        {"vertical line at the left", {{F, 8, 16, 8, 31}}, "▏"},
        {"vertical line at the right", {{F, 15, 16, 15, 31}}, "▕"},
        {"top and bottom of a one-row frame", {{O, 0, 16, 100, 31}}, "═"},
        {"left and right", {{F, 8, 16, 8, 31}, {F, 15, 16, 15, 31}}, "║"},
        {"top-left corner", {{O, 8, 16, 100, 100}}, "┌"},
        {"bottom-right corner", {{O, 0, 0, 15, 31}}, "┘"},
        {"cross", {{F, 8, 23, 15, 23}, {F, 12, 16, 12, 31}}, "┼"},
        {"lower half filled", {{F, 8, 24, 15, 31}}, "▄"},
        {"left half filled", {{F, 8, 16, 11, 31}}, "▌"},
        {"upper right quadrant", {{F, 12, 16, 15, 23}}, "▝"},
        {"all filled", {{F, 0, 0, 639, 399}}, "█", true},
    };
    for (const GfxCase &c : cases) {
        GraphicsPlane gfx;
        gfx.setColour(4);  // red in the plane's numbering
        for (const Rect &r : c.rects) gfx.rectangle(r.style, r.x1, r.y1, r.x2, r.y2);
        GfxCell cell = gfxcell(gfx, 1, 1);
        EXPECT_EQ(cell.glyph, c.glyph) << c.name;
        EXPECT_EQ(cell.solid, c.solid) << c.name;
        // An empty glyph shows nothing, so its colour is left open.
        if (!c.glyph.empty()) {
            EXPECT_EQ(cell.colour, 1) << c.name << ": terminal red";
        }
    }
}

TEST(GfxCells, ColourIsThatOfMostLitPixels) {
    GraphicsPlane gfx;
    gfx.setColour(1);  // blue
    gfx.rectangle(GFX_FILLED, 8, 16, 15, 31);
    gfx.setColour(6);  // yellow
    // Yellow covers 8 by 5 = 40 of the cell's 128 pixels and leaves 88 blue, so the earlier colour
    // wins although yellow was drawn last.
    gfx.rectangle(GFX_FILLED, 8, 16, 15, 20);
    EXPECT_EQ(gfxcell(gfx, 1, 1).colour, 4) << "terminal blue";
    // The two numberings swap the lowest and highest of three bits: 1 becomes 4, 3 becomes 6, and
    // 0, 2, 5 and 7 stay.
    const std::uint8_t terminalOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (std::uint8_t i = 0; i < 8; i++) EXPECT_EQ(gfxcolournumber(i), terminalOf[i]) << int(i);
}

// What the whole screen keeps is what each cell works out to, through every
// change of the plane, and nothing is worked out while the plane stays.
TEST(GfxCells, TheScreenKeepsEachCellAsItWorksOut) {
    GraphicsPlane gfx;
    GfxCells cells;
    // A failing ASSERT leaves only this lambda, so the test goes on with its next step.
    auto expectEachCell = [&](const char *when) {
        for (int row = 0; row < TextScreen::ROWS; row++) {
            for (int col = 0; col < TextScreen::COLS; col++) {
                const GfxCell want = gfxcell(gfx, col, row), kept = cells.at(col, row);
                ASSERT_EQ(kept.glyph, want.glyph) << when << ", cell " << col << "," << row;
                ASSERT_EQ(kept.colour, want.colour) << when << ", cell " << col << "," << row;
                ASSERT_EQ(kept.solid, want.solid) << when << ", cell " << col << "," << row;
            }
        }
    };
    // The first update reports a change even though nothing has been drawn yet.
    EXPECT_TRUE(cells.update(gfx));
    expectEachCell("blank");
    // Frames, fills and lines of several colours: many glyphs side by side.
    const struct {
        // Few of these edges fall on cell borders: y 200 is 12 * 16 + 8, so that fill starts
        // halfway down row 12.
        int colour, style, x1, y1, x2, y2;
    } drawn[] = {
        {4, GFX_OUTLINE, 0, 352, 639, 399},  {2, GFX_FILLED, 100, 100, 163, 131}, {1, GFX_OUTLINE, 13, 7, 300, 90},
        {6, GFX_FILLED, 200, 200, 203, 260}, {7, GFX_FILLED, 400, 20, 639, 21},   {5, GFX_FILLED, 500, 150, 530, 170},
    };
    for (const auto &d : drawn) {
        gfx.setColour(d.colour);
        gfx.rectangle(d.style, d.x1, d.y1, d.x2, d.y2);
    }
    EXPECT_TRUE(cells.update(gfx));
    expectEachCell("drawn");
    EXPECT_FALSE(cells.update(gfx)) << "nothing changed";
    // Cells that held glyphs must go back to empty, not just gain new ones.
    gfx.clear();
    EXPECT_TRUE(cells.update(gfx));
    expectEachCell("cleared");
}

TEST(Narrow, AmbiguousGlyphsGetNarrowStandIns) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"─", "-"},      {"│", "|"}, {"┌", "+"}, {"╭", "+"},      {"═", "-"}, {"╱", "/"},   {"▁", "_"},
        {"▔", "-"},      {"█", "#"}, {"▏", "|"}, {"○", "\uFFEE"}, {"●", "*"}, {"◢", "/"},   {"←", "\uFFE9"},
        {"↓", "\uFFEC"}, {"♠", "*"}, {"A", "A"}, {"ｱ", "ｱ"},      {"␛", "␛"}, {"\\", "\\"},
    };
    for (auto [glyph, standIn] : cases) EXPECT_EQ(narrowglyph(glyph), standIn) << glyph;
}

}  // namespace
}  // namespace terminal
