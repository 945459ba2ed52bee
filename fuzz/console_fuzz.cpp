// The console's escape interpreter on arbitrary output: the cursor stays on
// the screen, the attribute stays one the colour escapes can set, and output
// split into any pieces leaves the same screen as output written at once.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

#include "fuzz/check.h"
#include "platform/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    TextScreen pieces, whole;
    pieces.powerOn();
    whole.powerOn();
    Console piecewise(pieces), atOnce(whole);
    std::string all;
    while (input.remaining_bytes() > 0) {
        std::string piece = input.ConsumeRandomLengthString(48);
        piecewise.write(piece);
        all += piece;
        FUZZ_CHECK(piecewise.cursorCol() >= 0 && piecewise.cursorCol() < TextScreen::COLS &&
                       piecewise.cursorRow() >= 0 && piecewise.cursorRow() < TextScreen::ROWS,
                   "cursor at %d, %d", piecewise.cursorCol(), piecewise.cursorRow());
        // A visible colour, perhaps reversed; never hidden, blinking or underlined.
        std::uint8_t attr = piecewise.attribute();
        FUZZ_CHECK((attr & ~(ATTR_REVERSE | ATTR_RED | ATTR_GREEN | ATTR_BLUE)) == ATTR_VISIBLE, "attribute %02X",
                   attr);
    }
    atOnce.write(all);
    FUZZ_CHECK(std::memcmp(pieces.codes, whole.codes, TextScreen::PLANE_BYTES) == 0 &&
                   std::memcmp(pieces.attrs, whole.attrs, TextScreen::PLANE_BYTES) == 0,
               "the screen depends on how the output was split");
    FUZZ_CHECK(piecewise.cursorCol() == atOnce.cursorCol() && piecewise.cursorRow() == atOnce.cursorRow() &&
                   piecewise.attribute() == atOnce.attribute() && piecewise.cursorShown() == atOnce.cursorShown(),
               "the console state depends on how the output was split");
    return 0;
}
