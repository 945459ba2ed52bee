// The region commands' prompts on the message row.
#pragma once
#include "platform/pc98.h"
#include "screen/cells.h"

// The console puts a row beyond the last one onto the last row, the message row.
inline void regionmessage(const char *text)
{
    conprintf("%c[%2d;%2dH", 27, 26, 1);
    dispstr(text);
}
