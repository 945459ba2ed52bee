/*
 * Checks mode setting, page selection and clearing against a simulated graphics machine. Each test
 * calls a screen routine and compares the machine's mode, pages and pixels with the console and
 * error text it produced. Bad arguments end the editor and give the keys back, while a mode change
 * that the machine refuses is only reported.
 */
#include "editor_fixture.h"
#include "error_end.h"

#include "core/ends.h"
#include "core/messages.h"
#include "screen/cells.h"
#include "screen/graphics.h"

namespace {

MachineConfig withoutColourGraphics() {
    MachineConfig config;
    config.colourGraphics = false;
    return config;
}

class ScreenGraphicsTest : public EditorTest {
protected:
    explicit ScreenGraphicsTest(const MachineConfig &config = {}) : EditorTest(config) {}

    // Looks at the page given, whichever one is shown or drawn on, and stops at the first pixel
    // that is not 0.
    bool pageBlank(int page) {
        for (int y = 0; y < GraphicsPlane::HEIGHT; y++)
            for (int x = 0; x < GraphicsPlane::WIDTH; x++)
                if (machine.gfx.pixel(page, x, y) != 0) return false;
        return true;
    }
};

class NoColourScreenGraphicsTest : public ScreenGraphicsTest {
protected:
    NoColourScreenGraphicsTest() : ScreenGraphicsTest(withoutColourGraphics()) {}
};

TEST_F(ScreenGraphicsTest, GscreenSetsTheModeOfEachColourKind) {
    // Indexed by colour kind: kind 0 sets 81, kind 2 sets 85.
    const int modes[] = {81, 84, 85};
    for (int kind = 0; kind < 3; kind++) {
        gscreen(3, kind);
        EXPECT_EQ(machine.gfx.mode(), modes[kind]) << kind;
    }
    EXPECT_EQ(host.errors, "");
}

TEST_F(ScreenGraphicsTest, TheFirstModeChangeHidesTheFunctionKeyLine) {
    gscreen(3, 2);
    EXPECT_EQ(host.console, "\x1b[>1h\x1b[>3l");
    EXPECT_TRUE(machine.console.functionKeyLineHidden());
}

TEST_F(ScreenGraphicsTest, GscreenRejectsAnyResolutionButThreeAndAnUnknownColourKind) {
    const struct {
        int resolution, kind;
        const char *message;
    } cases[] = {
        {2, 2, MSG_GFX_HIRES_ONLY},      {0, 0, MSG_GFX_HIRES_ONLY},
        {2, 7, MSG_GFX_HIRES_ONLY},  // the resolution is checked first
        {3, 3, MSG_GFX_BAD_COLOUR_KIND}, {3, -1, MSG_GFX_BAD_COLOUR_KIND},
    };
    for (auto c : cases) {
        // Each rejected call gives the keys back and clears the flag, so they must be saved again
        // for the next case to have something to restore.
        if (!ed.keysRedefined) savekeys();
        host.errors.clear();
        EXPECT_EQ(exitcodeof([&] { gscreen(c.resolution, c.kind); }), 1) << c.resolution << "," << c.kind;
        EXPECT_EQ(host.errors, c.message) << c.resolution << "," << c.kind;
        EXPECT_EQ(ed.keysRedefined, 0);
        EXPECT_TRUE(keysgivenback(machine));
        EXPECT_EQ(machine.gfx.mode(), 0) << "no mode was set";
    }
}

TEST_F(NoColourScreenGraphicsTest, AFailingModeChangeIsReportedAndTheEditorGoesOn) {
    savekeys();
    gscreen(3, 2);
    EXPECT_EQ(host.errors, "error in gscreen _setvideomode\n");
    EXPECT_EQ(ed.keysRedefined, 1);
    EXPECT_EQ(host.console, "") << "no mode, no console change";
}

TEST_F(ScreenGraphicsTest, GpageSelectsTheDrawingPageAndThePageShown) {
    const struct {
        int show, draw;
        int shownPage, drawPage;
    } cases[] = {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {5, 1, 1, 1}};
    // The cases run on one machine, so each starts from the pages the one before it selected.
    for (auto c : cases) {
        gpage(c.show, c.draw);
        EXPECT_EQ(machine.gfx.shownPage(), c.shownPage) << c.show << "," << c.draw;
        EXPECT_EQ(machine.gfx.drawPage(), c.drawPage) << c.show << "," << c.draw;
    }
}

TEST_F(ScreenGraphicsTest, ClearscreensClearsTextGraphicsOrBoth) {
    // Drawing goes to page 1, the page that pageBlank() looks at below.
    gpage(1, 1);
    const struct {
        ClearKind kind;
        bool textCleared, graphicsCleared;
    } cases[] = {{CLEAR_TEXT, true, false},
                 {CLEAR_GRAPHICS, false, true},
                 {CLEAR_BOTH, true, true},
                 {ClearKind(0), false, false},
                 {ClearKind(4), false, false}};
    for (auto c : cases) {
        // Text and graphics are both filled again for each case, because the case before may have
        // cleared them. Colour 4 is not 0, so the rectangle counts as not blank.
        putcell('A', 0xE1, 5, 5);
        gfx_setcolour(4);
        gfx_rectangle(GFX_FILLED, 0, 0, 9, 9);
        // Cleared after the drawing, so only output of clearscreens() is compared.
        host.console.clear();
        clearscreens(c.kind);
        EXPECT_EQ(host.console, c.textCleared ? "\x1b[2J" : "") << c.kind;
        EXPECT_EQ(code(5, 5), c.textCleared ? 0x20 : 'A') << c.kind;
        EXPECT_EQ(pageBlank(1), c.graphicsCleared) << c.kind;
    }
}

}  // namespace
