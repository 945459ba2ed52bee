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
void dispstr(const char *s);
void dispspace(int n);
void waitloop(int units);
