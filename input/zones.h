// Hot zones and the readers that turn keys and clicks into one vocabulary of
// one-byte command keys: getcommand for the modes, choosezone for menus and
// prompts, zonekey for the plain lookup.
#pragma once
#include <cstdint>

struct HotZone {
    std::uint8_t key;      // '*' ends a table
    std::int16_t x1, y1;
    std::int16_t x2, y2;   // inclusive
};

// The event codes.
inline constexpr std::uint8_t KEY_ENTER = 13;
inline constexpr std::uint8_t KEY_SCROLL_DOWN = 18;
inline constexpr std::uint8_t KEY_SCROLL_UP = 24;
inline constexpr std::uint8_t KEY_ESC = 27;
inline constexpr std::uint8_t KEY_RIGHT = 28;
inline constexpr std::uint8_t KEY_LEFT = 29;
inline constexpr std::uint8_t KEY_UP = 30;
inline constexpr std::uint8_t KEY_DOWN = 31;
inline constexpr std::uint8_t KEY_NONE = '*';
inline constexpr std::uint8_t KEY_DRAW_AREA = 255;

// Zones are numbered from 1; element 0 is never read.
extern HotZone editZones[22];
extern HotZone menuZones[10];
extern HotZone regionZones[5];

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
