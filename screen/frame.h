// The screen around the Sheet: banner, title line, status row with its buttons
// and the palette, the line-number ruler, the mode name and the message row.
#pragma once
#include <cstdint>

void dispbanner();
// The title row with the version, the file name and the scroll-back button.
void disptitle();
// Only the file name of the title row, after a load or a save.
void disptitlename();
void dispstatus();
void disppalette(int page, int cell);
// When the current character is not the selected palette cell (it was picked
// from the Sheet), the cell loses its highlight and the character shows,
// highlighted, on a place of its own; otherwise that place is blank.
void disppicked();
void dispruler();
// Console text from the second column of the prompt row (row 22, the menu's
// item row), in the text colour.
void promptstart();
// A message at the start of the message row, row 24; it stays until the row
// is blanked.
void dispmessage(const char *text);
// The mode name (at most 6 bytes) into the status row; blanks the message row.
void dispmode(const char *name);
