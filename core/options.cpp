#include "core/options.h"

#include "core/bytes.h"
#include "core/state.h"

#include <cstdint>

void parsepalette(const char *text, int page)
{
    int cell = 0;
    int pending = -1;
    for (int i = 0; i < 40 && cell < PALETTE_CELLS; i++) {
        std::uint8_t byte = static_cast<std::uint8_t>(text[i]);
        if (byte == 0 || byte == '\n')
            break;
        std::uint8_t *slot = ed.palette[page][cell];
        if (pending >= 0) {
            slot[0] = static_cast<std::uint8_t>(pending);
            slot[1] = byte;
            cell++;
            pending = -1;
        } else if (kanjitype(byte, BYTE_SINGLE) == BYTE_LEAD) {
            pending = byte;
        } else {
            slot[0] = byte;
            slot[1] = 0x20;
            cell++;
        }
    }
}
