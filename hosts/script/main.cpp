// tebra-script: the editor played by a script on the emulated machine.
#include <iostream>

#include "core/stateview.h"
#include "core/main.h"
#include "hosts/script/runner.h"

int main(int argc, char **argv) {
    return scriptmain(argc, argv, ScriptProgram{tebramain, inspectstate, inspectsheet}, std::cout,
                      std::cerr);
}
