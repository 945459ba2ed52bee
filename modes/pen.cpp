/*
 * Works out the joined character from the Sheet's bytes before choosing the target, so a preview
 * never joins with earlier preview cells.
 */
#include "modes/pen.h"

#include "core/state.h"
#include "screen/cells.h"
#include "sheet/ruled.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"

void pendraw(std::uint8_t first, std::uint8_t second, std::uint8_t attr, std::int16_t x, std::int16_t y,
             DrawTarget target, unsigned outward) {
    const std::uint8_t *line = sheetlinebytes(y + ed.topLineOffset);
    second = ruledover(line, ed.sheetWidth, x, first, second, outward);
    if (target == DRAW_COMMIT)
        putsheetchar(first, second, attr, x, y);
    else
        putcharcell(first, second, attr, x, y);
}
