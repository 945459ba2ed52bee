/*
 * Brings up the graphics plane and clears text, graphics or both. graphicssetup records its
 * choices in ed, then gscreen sets the mode before gpage picks the pages and clearscreens wipes
 * the graphics.
 */
#include "screen/graphics.h"

#include "core/ends.h"
#include "core/messages.h"
#include "core/state.h"
#include "platform/pc98.h"

namespace {

constexpr int HIGH_RESOLUTION = 3;
// The library's mode number for each colour kind.
constexpr int VIDEO_MODES[] = {81, 84, 85};
// Three entries, so kinds 0 to 2 pass the check in gscreen; the start-up kind 2 selects mode 85.
constexpr int COLOUR_KINDS = sizeof VIDEO_MODES / sizeof VIDEO_MODES[0];

}  // namespace

void gscreen(int resolution, int colourKind) {
    if (resolution != HIGH_RESOLUTION) {
        errprintf("%s", MSG_GFX_HIRES_ONLY);
        abortprogram(1);
    }
    if (colourKind < 0 || colourKind >= COLOUR_KINDS) {
        errprintf("%s", MSG_GFX_BAD_COLOUR_KIND);
        abortprogram(1);
    }
    // Without the graphics the frames are missing, but the text screen works.
    if (gfx_setvideomode(VIDEO_MODES[colourKind]) == 0) errprintf("error in gscreen _setvideomode\n");
}

// Any nonzero `show` displays page 1, while `draw` goes to the port cut to its low 8 bits.
void gpage(int show, int draw) {
    outportb(DRAW_PAGE_PORT, static_cast<std::uint8_t>(draw));
    int18_displaymode(show ? DISPLAY_PAGE_1 : DISPLAY_PAGE_0);
}

void graphicssetup() {
    ed.gfxResolution = 3;
    ed.gfxColourKind = 2;
    gscreen(ed.gfxResolution, ed.gfxColourKind);
    ed.gfxShowPage = 1;
    ed.gfxDrawPage = 1;
    gpage(ed.gfxShowPage, ed.gfxDrawPage);
    clearscreens(CLEAR_GRAPHICS);
}

void clearscreens(ClearKind kind) {
    if (kind == CLEAR_TEXT || kind == CLEAR_BOTH) conprintf("%c[2J", 27);
    if (kind == CLEAR_GRAPHICS || kind == CLEAR_BOTH) gfx_clearscreen();
}
