// The bar of eight commands over the bottom of the screen, which the command
// menu, the text submenu and the region commands share.
#pragma once

// Eight labels of 9 bytes; a label starting with '*' is an empty slot.
void menubar(const char *const labels[8]);
// Removes the bar: the status row, the line numbers and the Sheet rows under it
// come back.
void menuclose();
// The first bytes of labels 1..7 become the keys of zones 1..7 of menuZones;
// zone 8 keeps its Q. A label starting with '*' ends the table there.
void menukeys(const char *const labels[8]);
