// The configuration file and the command-line options, and the palette-line
// parser, which builds the built-in palette pages and the pages of a
// configuration file's palette block.
#pragma once

// Reads the configuration file, then applies the command line on top (argv
// Shift-JIS, argv[0] the program name). Takes the name of the file to load
// into fileName; loading it is the caller's, once the Sheet's sizes follow
// from the final width. Every message goes to the console. Returns 1 when any
// option, argument or configuration line was in error: start-up then ends
// with exit code 1, with the messages still on the console. --help and
// --version write their text and end the program with exit code 0.
int readoptions(int argc, char **argv);

// Applies one option: the text after its "/", already in lower case.
// Returns 1 after an error, which it has reported.
int setoption(const char *text);

// Fills the cells of palette page `page` from the first 40 bytes of `text`:
// a double-byte character takes a cell, a single byte takes a cell followed by
// a space. Cells beyond the last one filled keep what they held.
void parsepalette(const char *text, int page);
