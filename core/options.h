// The palette-line parser, which builds the built-in palette pages and the
// pages of a configuration file's palette block.
#pragma once

// Fills the cells of palette page `page` from the first 40 bytes of `text`:
// a double-byte character takes a cell, a single byte takes a cell followed by
// a space. Cells beyond the last one filled keep what they held.
void parsepalette(const char *text, int page);
