// Line mode: runs of the current character between a start and an end point,
// with a rubber-band preview.
#pragma once
#include <cstdint>

#include "core/state.h"

inline constexpr int LINE_START = 2;
inline constexpr int LINE_END = 3;

EditorMode linemode();
// The end-point phase; LINE_START after a confirm or a cancel, LINE_END otherwise.
int lineend(std::int16_t x0, std::int16_t y0);
// commit 0: a preview on the screen only; 1: into the Sheet, after an undo snapshot.
void drawline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t first,
              std::uint8_t second, std::uint8_t attr, std::uint8_t commit);
