// The graphics plane behind the text: the mode check at start-up, the pages,
// and clearing. Drawing itself is the library's (gfx_setcolour, gfx_rectangle).
#pragma once

// Resolution other than 3 or colour kind other than 0..2: message on standard
// error, keys back, exit status 1. A failing mode change is reported and the
// editor goes on.
void gscreen(int resolution, int colourKind);
void gpage(int show, int draw);
// The start-up graphics: 640 x 400 in the colour kind 2, page 1 shown and drawn
// into, cleared.
void graphicssetup();
enum ClearKind : int {
    CLEAR_TEXT = 1,
    CLEAR_GRAPHICS = 2,
    CLEAR_BOTH = 3,  // the text first
};
// Other kinds do nothing.
void clearscreens(ClearKind kind);
