/*
 * Splits Shift-JIS text into characters; any byte after a lead is a trail.
 */
#include "core/bytes.h"

ByteClass kanjitype(std::uint8_t byte, ByteClass previous) {
    if (previous == BYTE_LEAD) return BYTE_TRAIL;
    if ((byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0) return BYTE_LEAD;
    return BYTE_SINGLE;
}
