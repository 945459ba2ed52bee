#include "menu/confirm.h"

#include "core/messages.h"
#include "core/state.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "screen/frame.h"

Answer askdiscard(DiscardKind kind) {
    if (dos_keywaiting()) dos_flushkeys();
    const std::int16_t row = ed.statusRow - 1;
    // The two zones lie under "Ｙes" and "Ｎo" of the question.
    const HotZone zones[4] = {
        {KEY_NONE, 0, 0, 0, 0},
        {'Y', 62, row, 67, row},
        {'N', 70, row, 75, row},
        {KEY_NONE, 0, 0, 0, 0},
    };
    promptstart();
    conprintf("%s", kind == DISCARD_BEFORE_QUIT ? MSG_ASK_DISCARD_QUIT : MSG_ASK_DISCARD_LOAD);
    // Only Y and N answer; Esc, a right click and other keys ask again. A
    // stray click must not throw the drawing away, so only a click on an
    // answer answers.
    std::int16_t selection = 1;
    for (;;) {
        std::uint8_t key = choosezone(selection, zones, CLICKS_ON_ZONE);
        if (key == 'Y') return ANSWER_YES;
        if (key == 'N') return ANSWER_NO;
    }
}
