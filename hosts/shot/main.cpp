// tebra-shot: a Sheet file as the editor shows it, as a PNG.
#include <iostream>

#include "program/main.h"
#include "hosts/shot/shotcommand.h"

int main(int argc, char **argv) { return shotmain(argc, argv, tebraprogram(), std::cout, std::cerr); }
