/*
 * Runs a polling loop in which each pass reports the mouse, drains the waiting keys, logs and
 * obeys them, then calls pollpass. What must survive from one pass to the next sits in a single
 * MouseWatch owned by probemain, and the mouse is polled only if the reset call at the start found
 * a driver.
 */
#include "tests/script/probe.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/pc98.h"

namespace {

struct MouseWatch {
    bool present = false;
    // -1 differs from the starting position, so the first poll writes an "at" line even with no
    // movement.
    int lastX = -1, lastY = -1;
    int held = 0;
};

void count(int function, int button, const char *kind) {
    MouseRegs regs;
    regs.ax = static_cast<std::uint16_t>(function);
    regs.bx = static_cast<std::uint16_t>(button);
    int33(regs);
    // bx carries the button in and the count out; a count of zero stays silent. Positions come in
    // dots, so cx 80 and dx 80 print as column 10, row 5.
    if (regs.bx) conprintf("%s %c %d %d %d\n", kind, button ? 'R' : 'L', regs.cx / 8, regs.dx / 16, regs.bx);
}

void pollmouse(MouseWatch &watch) {
    for (int button = 0; button < 2; ++button) count(5, button, "press");
    for (int button = 0; button < 2; ++button) count(6, button, "release");
    MouseRegs regs;
    regs.ax = 3;
    int33(regs);
    if (regs.cx != watch.lastX || regs.dx != watch.lastY) {
        watch.lastX = regs.cx;
        watch.lastY = regs.dx;
        conprintf("at %d %d\n", regs.cx / 8, regs.dx / 16);
    }
    if (regs.bx & 1) conprintf("held %d\n", ++watch.held);
}

// Text in three colours, a kanji through the console and one split over two
// direct console writes, a cell pair that is no character, and two
// rectangles on the graphics plane.
void draw() {
    conprintf("\x1b[2J\x1b[31mR\x1b[44mB\x1b[37m\x82\xa0");
    // One kanji's two bytes go out in separate calls, so the console must hold the lead byte in
    // between.
    dos_directconsole(0x82);
    dos_directconsole(0xA2);
    conprintf("\x95\n");
    std::uint8_t *codes = textvram(TEXT_CODE_SEGMENT);
    std::uint8_t *attrs = textvram(TEXT_ATTR_SEGMENT);
    const std::uint8_t invalidPair[] = {0xE0, 0x00, 0xE0, 0x80};
    // A cell takes two bytes, so offsets 0 to 3 fill columns 0 and 1 of row 2.
    for (int i = 0; i < 4; ++i) codes[TextScreen::offset(0, 2) + i] = invalidPair[i];
    attrs[TextScreen::offset(2, 2)] = 0x00;
    gfx_setvideomode(81);
    gfx_setcolour(2);
    gfx_rectangle(GFX_FILLED, 0, 16, 15, 31);
    gfx_setcolour(5);
    gfx_rectangle(GFX_OUTLINE, 16, 16, 23, 31);
}

}  // namespace

std::string hexbytes(std::string_view bytes) {
    std::string out;
    char hex[4];
    for (char byte : bytes) {
        // Without the cast, 82h in a signed char would widen to FFFFFF82, and the four-byte buffer
        // would keep just " FF".
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
        out += hex;
    }
    return out;
}

int probemain(int argc, char **argv) {
    MouseWatch watch;
    MouseRegs reset;
    int33(reset);
    watch.present = reset.ax == 0xFFFF;
    if (watch.present) {
        MouseRegs show;
        show.ax = 1;
        int33(show);
    }
    for (int i = 1; i < argc; ++i) conprintf("arg%s\n", hexbytes(argv[i]).c_str());
    for (int key = EDITKEY_FIRST; key < EDITKEY_FIRST + EDITKEY_COUNT; ++key)
        setkeystring(key, probekeystring(static_cast<EditKey>(key)).data());
    for (;;) {
        if (watch.present) pollmouse(watch);
        std::string keys;
        while (dos_keywaiting()) keys += static_cast<char>(dos_getkey());
        if (!keys.empty()) conprintf("keys%s\n", hexbytes(keys).c_str());
        for (char key : keys) {
            // Keys act in the order read, so whatever follows q in the same pass is dropped.
            if (key == 'q') return 0;
            if (key == 'x') dos_exit(PROBE_EXIT_CODE);
            if (key == 'e') errprintf("%s", PROBE_ERROR_TEXT);
            if (key == 'd') draw();
        }
        pollpass();
    }
}
