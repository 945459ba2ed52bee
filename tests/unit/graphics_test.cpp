/*
 * Drives a drawing plane through mode changes, rectangles and page switches, then reads pixels
 * back. pixels() turns a small box into rows of digits that can be compared with a picture in the
 * test, and countColoured() scans a whole page to catch drawing that landed elsewhere. Drawing
 * uses state set beforehand, so setColour() and pagePort() come before the rectangle() they are to
 * affect. The tests share no plane, so state does not carry from one to the next.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The pixels of `page` in the box x0..x1, y0..y1 as rows of colour digits.
std::string pixels(const GraphicsPlane &g, int page, int x0, int y0, int x1, int y1) {
    std::string out;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) out += static_cast<char>('0' + g.pixel(page, x, y));
        out += '\n';
    }
    return out;
}

int countColoured(const GraphicsPlane &g, int page) {
    int n = 0;
    for (int y = 0; y < GraphicsPlane::HEIGHT; ++y)
        for (int x = 0; x < GraphicsPlane::WIDTH; ++x) n += g.pixel(page, x, y) != 0;
    return n;
}

TEST(GraphicsTest, VideoModes) {
    for (int mode : {81, 84, 85}) {
        GraphicsPlane g;
        EXPECT_NE(g.setVideoMode(mode), 0) << mode;
        EXPECT_EQ(g.mode(), mode);
    }
    for (int mode : {0, 3, 80, 82, 86}) {
        GraphicsPlane g;
        EXPECT_EQ(g.setVideoMode(mode), 0) << mode;
        EXPECT_EQ(g.mode(), 0);
    }
    GraphicsPlane plain;
    plain.hasColourHardware = false;
    EXPECT_EQ(plain.setVideoMode(85), 0);
}

TEST(GraphicsTest, OutlineAndFilledIncludeTheCornersInEitherOrder) {
    // The box read back is one pixel larger on every side than the 11..13 by 21..23 rectangle, so
    // the border of zeros catches an edge drawn too far out.
    const std::string outline = "00000\n"
                                "02220\n"
                                "02020\n"
                                "02220\n"
                                "00000\n";
    const std::string filled = "00000\n"
                               "03330\n"
                               "03330\n"
                               "03330\n"
                               "00000\n";
    struct Case {
        int x1, y1, x2, y2;
    } corners[] = {{11, 21, 13, 23}, {13, 23, 11, 21}, {13, 21, 11, 23}};
    for (const Case &c : corners) {
        GraphicsPlane g;
        g.setColour(2);
        g.rectangle(GFX_OUTLINE, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(pixels(g, 0, 10, 20, 14, 24), outline) << c.x1 << "," << c.y1;
        g.setColour(3);
        // Drawn over the outline of 2s, so a border or corner the fill left out would still read
        // 2.
        g.rectangle(GFX_FILLED, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(pixels(g, 0, 10, 20, 14, 24), filled) << c.x1 << "," << c.y1;
    }
}

TEST(GraphicsTest, RectanglesAreClippedToTheScreen) {
    GraphicsPlane g;
    g.setColour(7);
    // Just the top and left edges are on the screen. The right and bottom edges are cut away, not
    // drawn along the screen's border, so the last row reads 07000.
    g.rectangle(GFX_OUTLINE, 636, 396, 700, 500);
    EXPECT_EQ(pixels(g, 0, 635, 395, 639, 399), "00000\n"
                                                "07777\n"
                                                "07000\n"
                                                "07000\n"
                                                "07000\n");
    g.rectangle(GFX_FILLED, -30000, -30000, 1, 1);
    EXPECT_EQ(pixels(g, 0, 0, 0, 2, 2), "770\n"
                                        "770\n"
                                        "000\n");
    // Four pixels of the top edge, three more of the left edge below it, and the 2 by 2 block.
    EXPECT_EQ(countColoured(g, 0), 4 + 3 + 4);
    // The menu band: its right edge lies just off the screen.
    g.setColour(0);
    g.rectangle(GFX_FILLED, 4, 367, 640, 384);
    // Wholly above the screen. Pulled in to row 0 it would erase two pixels of the block with
    // colour 0 and lower the count.
    g.rectangle(GFX_FILLED, 0, -5, 639, -1);
    EXPECT_EQ(countColoured(g, 0), 4 + 3 + 4);
}

TEST(GraphicsTest, OtherStylesDrawNothing) {
    GraphicsPlane g;
    g.setColour(5);
    g.rectangle(1, 0, 0, 10, 10);
    g.rectangle(4, 0, 0, 10, 10);
    EXPECT_EQ(countColoured(g, 0), 0);
    EXPECT_EQ(g.generation(), 0u);
}

TEST(GraphicsTest, DrawingGoesToThePageOfThePort) {
    GraphicsPlane g;
    g.setColour(4);
    g.pagePort(0x01);
    EXPECT_EQ(g.drawPage(), 1);
    g.rectangle(GFX_FILLED, 0, 0, 9, 9);
    EXPECT_EQ(countColoured(g, 0), 0);
    EXPECT_EQ(countColoured(g, 1), 100);
    g.pagePort(0x02);
    // 0x02 gives page 0, so the value written is not itself the page number.
    EXPECT_EQ(g.drawPage(), 0);
    g.rectangle(GFX_FILLED, 0, 0, 0, 0);
    g.clear();  // the drawing page only
    EXPECT_EQ(countColoured(g, 0), 0);
    EXPECT_EQ(countColoured(g, 1), 100);
}

TEST(GraphicsTest, DisplayModeChoosesThePageShown) {
    GraphicsPlane g;
    g.pagePort(1);
    g.setColour(6);
    g.rectangle(GFX_FILLED, 5, 5, 5, 5);
    EXPECT_EQ(g.shownPixel(5, 5), 0);
    g.displayMode(0xD0);
    EXPECT_EQ(g.shownPage(), 1);
    EXPECT_EQ(g.shownPixel(5, 5), 6);
    g.displayMode(0x80);
    EXPECT_EQ(g.shownPage(), 1);
    g.displayMode(0xC0);
    EXPECT_EQ(g.shownPage(), 0);
}

TEST(GraphicsTest, GenerationMovesOnlyWithAChange) {
    GraphicsPlane g;
    auto step = [&g](auto &&change) {
        std::uint64_t before = g.generation();
        change();
        return g.generation() != before;
    };
    g.setColour(2);
    EXPECT_TRUE(step([&] { g.rectangle(GFX_OUTLINE, 0, 0, 9, 9); }));
    EXPECT_FALSE(step([&] { g.rectangle(GFX_OUTLINE, 0, 0, 9, 9); }));
    EXPECT_TRUE(step([&] { g.displayMode(0xD0); }));
    EXPECT_FALSE(step([&] { g.displayMode(0xD0); }));
    EXPECT_FALSE(step([&] { g.pagePort(1); }));
    // The corners are swapped and x is cut at the edge, which leaves row 0. Page 1 is still blank
    // there, so pixels change.
    EXPECT_TRUE(step([&] { g.rectangle(GFX_FILLED, 700, 0, 0, 0); }));
    EXPECT_TRUE(step([&] { g.clear(); }));
    EXPECT_FALSE(step([&] { g.clear(); }));
    EXPECT_FALSE(step([&] { g.setVideoMode(85); }));
}

}  // namespace
