// Undo: two snapshots of whole Sheet lines, taken before an operation writes.
#pragma once
#include <cstdint>

// Lines in either order; slot 0 fills snapshot A and empties B, any other slot
// fills B. A range it cannot hold stops the program (status 1).
void undosave(std::int16_t firstLine, std::int16_t lastLine, int slot);
// Restores B, then A, and redraws.
void undo();
