// The lowest screen layer: direct writes into the text-screen cells, the byte
// classes of Shift-JIS text, and the small console-output and waiting helpers.
// The cell routines write nothing outside the 80 x 25 planes.
#pragma once
#include <cstdint>

// The class of one byte in a left-to-right scan of Shift-JIS text.
enum ByteClass : std::int16_t {
    BYTE_SINGLE = 0,
    BYTE_LEAD = 1,
    BYTE_TRAIL = 2,
};

void putcell(std::uint8_t code, std::uint8_t attr, int x, int y);
void putkanji(std::uint8_t first, std::uint8_t second, std::uint8_t attr, int x, int y);
// The class of `byte` given the class of the byte before it (BYTE_SINGLE at the
// start of a scan). Bytes 80h..9Fh and E0h..FFh begin a pair: the one test for
// double-byte characters everywhere in the editor.
ByteClass kanjitype(std::uint8_t byte, int previous);
void clrrow(int y);
void markrect(int x1, int y1, int x2, int y2, std::uint8_t attr);
void drawbox(int x1, int y1, int x2, int y2, std::uint8_t attr, bool square);
void dispstr(const char *s);
void dispspace(int n);
void waitloop(int units);
