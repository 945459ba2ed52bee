// Hot zones and the readers that turn keys and clicks into one vocabulary of
// one-byte command keys: getcommand for the modes, choosezone for menus and
// prompts, zonekey for the plain lookup.
#pragma once
#include <cstdint>

#include "core/keys.h"

struct HotZone {
    std::uint8_t key;  // '*' ends a table
    std::int16_t x1, y1;
    std::int16_t x2, y2;  // inclusive
};

// The zones of each table. A table is numbered from 1 (element 0 is never
// read) and ends with a KEY_NONE zone after its last one.
inline constexpr int EDIT_ZONES = 20;
inline constexpr int MENU_ZONES = 8;
inline constexpr int REGION_ZONES = 3;
extern HotZone editZones[EDIT_ZONES + 2];
extern HotZone menuZones[MENU_ZONES + 2];
extern HotZone regionZones[REGION_ZONES + 2];

// Builds the three tables from statusRow and sheetWidth.
void setzones();
std::uint8_t zonekey(std::int16_t col, std::int16_t row, const HotZone *table);
// The next command for a mode; col/row: the cursor cell in, the event's cell out.
std::uint8_t getcommand(std::int16_t &col, std::int16_t &row, const HotZone *table);
// Which left clicks answer a chooser: any click takes the highlighted zone
// (the menus), or only a click on a zone's own cells takes that zone and a click
// elsewhere does nothing (questions whose answer throws work away).
enum ChooserClicks : int {
    CLICKS_ANYWHERE = 0,
    CLICKS_ON_ZONE = 1,
};

// The next choice among the zones of a table (at most 8); selection in and out.
std::uint8_t choosezone(std::int16_t &selection, const HotZone *table, ChooserClicks clicks = CLICKS_ANYWHERE);

// The parts of a chooser's pass, for prompts that poll their own way: the
// table, its zone count, the highlighted zone and the cell the pointer started
// on, which does not move the highlight while the pointer rests there.
struct Chooser {
    const HotZone *table;
    int count;
    std::int16_t selection;
    std::int16_t startCol, startRow;
    ChooserClicks clicks;
};
// The highlighted zone marked, the pointer's start cell taken.
Chooser beginchooser(std::int16_t selection, const HotZone *table, ChooserClicks clicks);
// The pointer's part: the highlight follows the zone under the pointer; a left
// press accepts, a right press cancels (1 each, as counted by the driver).
void choosermouse(Chooser &chooser, std::int16_t &cancel, std::int16_t &accept);
// The keyboard's part, for one key: Enter accepts, Esc cancels, the right and
// left arrows move the highlight round; any other key is returned, else 0.
std::uint8_t chooserkey(Chooser &chooser, std::uint8_t key, std::int16_t &cancel, std::int16_t &accept);
