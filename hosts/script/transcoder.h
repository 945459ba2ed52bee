// Shift-JIS byte streams (the console tap, the program's standard error) as
// UTF-8: bytes below 20h as they are, so line ends and escapes survive; a
// lead byte with a valid trail as its double-byte character; every other byte
// as its one-cell glyph. A pair may be split over two writes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class SjisTranscoder {
public:
    std::string feed(std::string_view bytes);
    // A lead byte still waiting for its trail, as its glyph.
    std::string finish();

private:
    int pendingLead_ = -1;
};
