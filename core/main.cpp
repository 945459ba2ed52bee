#include "core/main.h"

#include "core/editor.h"
#include "input/zones.h"
#include "screen/frame.h"

int tebramain(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    initstate();
    setsheetsizes();
    ed.currentChar[0] = ed.palette[ed.palettePage][ed.paletteCell][0];
    ed.currentChar[1] = ed.palette[ed.palettePage][ed.paletteCell][1];
    setzones();
    screensetup();
    modeloop();
    shutdown();
}
