// The screen font's glyphs as the native build writes them out
// (fontsource.cpp), compiled into the web page's program, which has no
// FreeType to read the font files with.
#pragma once
#include <cstddef>

extern const unsigned char WEB_FONT_TABLE[];
extern const std::size_t WEB_FONT_TABLE_BYTES;
