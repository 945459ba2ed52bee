// The lowest screen layer: direct writes into the text-screen cells and the
// small console-output and waiting helpers.
// The cell routines write nothing outside the 80 x 25 planes.
#pragma once
#include <cstdint>

void putcell(std::uint8_t code, std::uint8_t attr, int x, int y);
void putkanji(std::uint8_t first, std::uint8_t second, std::uint8_t attr, int x, int y);
void clrrow(int y);
void markrect(int x1, int y1, int x2, int y2, std::uint8_t attr);
void drawbox(int x1, int y1, int x2, int y2, std::uint8_t attr, bool square);
// The console cursor to a cell (column, row from 0; the escape counts from 1).
// Row 25, one past the last, puts it on the last row.
void consolegoto(int col, int row);
// Console text from now on in colour 0..7, plain or reversed.
void textcolour(int colour);
void reversecolour(int colour);
// A palette cell or currentChar, a double-byte character or a single byte
// followed by a space, into the cells at (x, y): one cell or two.
void putcharcell(std::uint8_t first, std::uint8_t second, std::uint8_t attr, int x, int y);
void dispstr(const char *s);
void dispspace(int n);
// The console bell (BEL): a key that has nothing to do here.
void ringbell();
void waitloop(int units);
