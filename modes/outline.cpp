#include "modes/outline.h"

#include "core/bytes.h"
#include "sheet/ruled.h"

#include <algorithm>
#include <utility>

namespace {

// The second bytes of a box's glyphs after one first byte: corners, edges,
// and the character itself for a box of one cell (a single byte has 0x20 for
// every one).
struct BoxGlyphs {
    std::uint8_t first;
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical, single;
};

BoxGlyphs plainglyphs(std::uint8_t first, std::uint8_t second) {
    return {first, second, second, second, second, second, second, second};
}

// A ruled glyph's horizontal arms give the weight of the top and bottom, its
// vertical arms that of the sides; a glyph with arms one way only gives its
// weight both ways.
BoxGlyphs ruledglyphs(std::uint8_t second) {
    const RuledArms arms = ruledarms(second);
    ArmWeight across = std::max(arms.arm[ARM_LEFT], arms.arm[ARM_RIGHT]);
    ArmWeight down = std::max(arms.arm[ARM_UP], arms.arm[ARM_DOWN]);
    if (across == ARM_NONE) across = down;
    if (down == ARM_NONE) down = across;
    auto glyph = [](ArmWeight up, ArmWeight right, ArmWeight low, ArmWeight left) {
        return ruledglyph({{up, right, low, left}});
    };
    return {RULED_LEAD,
            glyph(ARM_NONE, across, down, ARM_NONE),
            glyph(ARM_NONE, ARM_NONE, down, across),
            glyph(down, across, ARM_NONE, ARM_NONE),
            glyph(down, ARM_NONE, ARM_NONE, across),
            glyph(ARM_NONE, across, ARM_NONE, across),
            glyph(down, ARM_NONE, down, ARM_NONE),
            second};
}

}  // namespace

void boxoutline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t first,
                std::uint8_t second, int width, Outline &out) {
    out.count = 0;
    const bool pair = isdoublebytecell(second);
    const int step = pair ? 2 : 1;
    const int lastCol = width - step;
    int left = std::min<int>(std::min(x1, x2), lastCol), right = std::min<int>(std::max(x1, x2), lastCol);
    // Double-byte characters stand on even steps from the left edge.
    right = left + (right - left) / step * step;
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const BoxGlyphs g = isruled(first, second) ? ruledglyphs(second) : plainglyphs(first, second);

    auto put = [&](int x, int y, std::uint8_t glyph) {
        out.cells[out.count++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), g.first, glyph};
    };
    if (left == right && top == bottom) {
        put(left, top, g.single);
        return;
    }
    for (int y = top; y <= bottom; y++) {
        const bool edge = y == top || y == bottom;
        if (top == bottom) {
            for (int x = left; x <= right; x += step) put(x, y, g.horizontal);
        } else if (left == right) {
            put(left, y, g.vertical);
        } else if (edge) {
            put(left, y, y == top ? g.topLeft : g.bottomLeft);
            for (int x = left + step; x < right; x += step) put(x, y, g.horizontal);
            put(right, y, y == top ? g.topRight : g.bottomRight);
        } else {
            put(left, y, g.vertical);
            put(right, y, g.vertical);
        }
    }
}
