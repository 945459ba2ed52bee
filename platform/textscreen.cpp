/*
 * Fills both text planes in one pass, one two-byte cell per step.
 */
#include "platform/textscreen.h"

void TextScreen::powerOn() {
    for (int i = 0; i < PLANE_BYTES; i += 2) {
        codes[i] = 0x20;
        codes[i + 1] = 0x00;
        attrs[i] = POWER_ON_ATTR;
        attrs[i + 1] = 0x00;
    }
}
