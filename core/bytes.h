// The byte classes of Shift-JIS text: the one test for double-byte characters
// that the option reader, the screen cells and the Sheet share.
#pragma once
#include <cstdint>

// The class of one byte in a left-to-right scan of Shift-JIS text.
enum ByteClass : std::int16_t {
    BYTE_SINGLE = 0,
    BYTE_LEAD = 1,
    BYTE_TRAIL = 2,
};

// A palette cell, and so currentChar, holds a double-byte character or a
// single-byte one followed by a space: a second byte 20h, which no pair has.
inline bool isdoublebytecell(std::uint8_t second) { return second != 0x20; }

// The class of `byte` given the class of the byte before it (BYTE_SINGLE at the
// start of a scan). Bytes 80h..9Fh and E0h..FFh begin a pair. Inline: every
// cell of a redrawn Sheet view asks it.
inline ByteClass kanjitype(std::uint8_t byte, ByteClass previous) {
    if (previous == BYTE_LEAD) return BYTE_TRAIL;
    if ((byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0) return BYTE_LEAD;
    return BYTE_SINGLE;
}
