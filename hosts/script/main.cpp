// tebra-script: the editor played by a script on the emulated machine.
#include <iostream>

#include "program/main.h"
#include "hosts/script/runner.h"

int main(int argc, char **argv) { return scriptmain(argc, argv, tebraprogram(), std::cout, std::cerr); }
