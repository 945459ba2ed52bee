// The Shift-JIS ruled-line set, 84 9F..84 BE: the four arms of each glyph with
// their weights, and the glyph two of them make when one is drawn over the
// other, so that lines drawn across each other join.
#pragma once
#include <cstdint>

inline constexpr std::uint8_t RULED_LEAD = 0x84;

// The weight of an arm.
enum ArmWeight : std::uint8_t {
    ARM_NONE = 0,
    ARM_THIN = 1,
    ARM_BOLD = 2,
};

// The arms of a glyph, indexed by ARM_UP .. ARM_LEFT.
enum ArmSide : int {
    ARM_UP = 0,
    ARM_RIGHT = 1,
    ARM_DOWN = 2,
    ARM_LEFT = 3,
};
struct RuledArms {
    ArmWeight arm[4];
};

// A double-byte character of the set.
bool isruled(std::uint8_t first, std::uint8_t second);
// The arms of the glyph with the second byte `second` of the set.
RuledArms ruledarms(std::uint8_t second);
// The second byte of the glyph with these arms. The set has no glyph for some
// (a single arm, corners and ends of mixed weight): then every arm takes the
// weight of the heaviest one, for which the set always has a glyph when at
// least two arms are given.
std::uint8_t ruledglyph(RuledArms arms);
// The glyph `drawn` becomes over `under` (second bytes of the set): the arms of
// both, an arm both have taking the weight `drawn` gives it.
std::uint8_t ruledjoin(std::uint8_t under, std::uint8_t drawn);
// The same for the arms of the glyph drawn.
std::uint8_t ruledjoin(std::uint8_t under, RuledArms drawn);

// The second byte to draw (first, second) with at column `col` of a Sheet
// line of `width` bytes: a ruled glyph over a ruled glyph that starts there
// joins it, without its arms in `outward` (bits 1 << ARM_UP .. ARM_LEFT: the
// outer end of a line stops at the line it meets); anything else is drawn as
// it is.
std::uint8_t ruledover(const std::uint8_t *line, int width, int col, std::uint8_t first, std::uint8_t second,
                       unsigned outward = 0);
