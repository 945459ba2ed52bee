// The graphics plane as the terminal can show it behind blank text cells: for
// each 8 x 16 pixel cell the one character that best approximates its pixels,
// in the colour most of them have. Thin lines (the button frames) become the
// eighth blocks and box drawing of their position, filled areas the block
// elements closest in shape.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/textscreen.h"

namespace terminal {

struct GfxCell {
    std::string_view glyph;   // empty when every pixel is colour 0
    std::uint8_t colour = 0;  // terminal colour number 0..7
    bool solid = false;       // every pixel lit: best shown as a coloured background
};

// One cell of the shown page.
GfxCell gfxcell(const GraphicsPlane &gfx, int col, int row);

// All cells of the shown page, worked out again only when the plane changed.
class GfxCells {
public:
    // Whether any cell was worked out again.
    bool update(const GraphicsPlane &gfx);
    GfxCell at(int col, int row) const {
        const Kept &kept = cells_[std::size_t(row * TextScreen::COLS + col)];
        return {glyphs_[kept.glyph], kept.colour, kept.solid};
    }
    // Whether two rows show the same graphics.
    bool samerow(int a, int b) const;

private:
    // A cell as kept: its glyph as an index into glyphs_. The few glyphs a
    // cell can show make a whole screen of cells 6 kB instead of 48 kB.
    struct Kept {
        std::uint8_t glyph = 0;
        std::uint8_t colour = 0;
        bool solid = false;
    };
    std::uint8_t glyphindex(std::string_view glyph);

    bool valid_ = false;
    std::uint64_t generation_ = 0;
    std::vector<std::string_view> glyphs_{""};  // every glyph met so far, the empty one first
    std::array<Kept, TextScreen::COLS * TextScreen::ROWS> cells_{};
};

}  // namespace terminal
