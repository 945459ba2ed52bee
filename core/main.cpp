/*
 * Runs the start-up steps in order; setsheetsizes() divides by the width that initstate() sets.
 */
#include "core/main.h"

#include "core/editor.h"
#include "input/zones.h"
#include "modes/dotmode.h"
#include "screen/frame.h"

int tebramain(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    initstate();
    setsheetsizes();
    takecurrentchar();
    setzones();
    screensetup();
    modeloop();
    shutdown();
}
