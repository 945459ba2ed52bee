/*
 * Joins ruled-line glyphs by treating each one as four arm weights. A drawn glyph is looked up as
 * arms, loses those pointing outward, takes over the arms of the glyph beneath where it has none,
 * and is turned back into a second byte. The one table serves both directions.
 */
#include "sheet/ruled.h"

#include "core/bytes.h"

namespace {

// The table is indexed by the second byte minus RULED_FIRST, so its rows must keep the order of
// the codes.
constexpr std::uint8_t RULED_FIRST = 0x9F, RULED_LAST = 0xBE;

// The glyphs 9F..BE in order: up, right, down, left.
constexpr RuledArms RULED_ARMS[RULED_LAST - RULED_FIRST + 1] = {
    {{ARM_NONE, ARM_THIN, ARM_NONE, ARM_THIN}},  // ─
    {{ARM_THIN, ARM_NONE, ARM_THIN, ARM_NONE}},  // │
    {{ARM_NONE, ARM_THIN, ARM_THIN, ARM_NONE}},  // ┌
    {{ARM_NONE, ARM_NONE, ARM_THIN, ARM_THIN}},  // ┐
    {{ARM_THIN, ARM_NONE, ARM_NONE, ARM_THIN}},  // ┘
    {{ARM_THIN, ARM_THIN, ARM_NONE, ARM_NONE}},  // └
    {{ARM_THIN, ARM_THIN, ARM_THIN, ARM_NONE}},  // ├
    {{ARM_NONE, ARM_THIN, ARM_THIN, ARM_THIN}},  // ┬
    {{ARM_THIN, ARM_NONE, ARM_THIN, ARM_THIN}},  // ┤
    {{ARM_THIN, ARM_THIN, ARM_NONE, ARM_THIN}},  // ┴
    {{ARM_THIN, ARM_THIN, ARM_THIN, ARM_THIN}},  // ┼
    {{ARM_NONE, ARM_BOLD, ARM_NONE, ARM_BOLD}},  // ━
    {{ARM_BOLD, ARM_NONE, ARM_BOLD, ARM_NONE}},  // ┃
    {{ARM_NONE, ARM_BOLD, ARM_BOLD, ARM_NONE}},  // ┏
    {{ARM_NONE, ARM_NONE, ARM_BOLD, ARM_BOLD}},  // ┓
    {{ARM_BOLD, ARM_NONE, ARM_NONE, ARM_BOLD}},  // ┛
    {{ARM_BOLD, ARM_BOLD, ARM_NONE, ARM_NONE}},  // ┗
    {{ARM_BOLD, ARM_BOLD, ARM_BOLD, ARM_NONE}},  // ┣
    {{ARM_NONE, ARM_BOLD, ARM_BOLD, ARM_BOLD}},  // ┳
    {{ARM_BOLD, ARM_NONE, ARM_BOLD, ARM_BOLD}},  // ┫
    {{ARM_BOLD, ARM_BOLD, ARM_NONE, ARM_BOLD}},  // ┻
    {{ARM_BOLD, ARM_BOLD, ARM_BOLD, ARM_BOLD}},  // ╋
    {{ARM_BOLD, ARM_THIN, ARM_BOLD, ARM_NONE}},  // ┠
    {{ARM_NONE, ARM_BOLD, ARM_THIN, ARM_BOLD}},  // ┯
    {{ARM_BOLD, ARM_NONE, ARM_BOLD, ARM_THIN}},  // ┨
    {{ARM_THIN, ARM_BOLD, ARM_NONE, ARM_BOLD}},  // ┷
    {{ARM_THIN, ARM_BOLD, ARM_THIN, ARM_BOLD}},  // ┿
    {{ARM_THIN, ARM_BOLD, ARM_THIN, ARM_NONE}},  // ┝
    {{ARM_NONE, ARM_THIN, ARM_BOLD, ARM_THIN}},  // ┰
    {{ARM_THIN, ARM_NONE, ARM_THIN, ARM_BOLD}},  // ┥
    {{ARM_BOLD, ARM_THIN, ARM_NONE, ARM_THIN}},  // ┸
    {{ARM_BOLD, ARM_THIN, ARM_BOLD, ARM_THIN}},  // ╂
};

bool samearms(const RuledArms &a, const RuledArms &b) {
    for (int side = 0; side < 4; side++)
        if (a.arm[side] != b.arm[side]) return false;
    return true;
}

// The glyph with exactly these arms, or 0.
std::uint8_t exactglyph(const RuledArms &arms) {
    for (int i = 0; i <= RULED_LAST - RULED_FIRST; i++)
        if (samearms(RULED_ARMS[i], arms)) return static_cast<std::uint8_t>(RULED_FIRST + i);
    // Zero can't be mistaken for a glyph, as the codes start at 9F.
    return 0;
}

}  // namespace

bool isruled(std::uint8_t first, std::uint8_t second) {
    return first == RULED_LEAD && second >= RULED_FIRST && second <= RULED_LAST;
}

// There is no range check: `second` must have passed isruled, or the index leaves the table.
RuledArms ruledarms(std::uint8_t second) { return RULED_ARMS[second - RULED_FIRST]; }

// Up bold with right thin has no glyph, so both become bold and give AF, the bold corner. A single
// arm, or none, still finds nothing and gives 0.
std::uint8_t ruledglyph(RuledArms arms) {
    if (std::uint8_t glyph = exactglyph(arms)) return glyph;
    ArmWeight heaviest = ARM_NONE;
    // Relies on the ArmWeight values rising with the weight.
    for (ArmWeight w : arms.arm)
        if (w > heaviest) heaviest = w;
    for (ArmWeight &w : arms.arm)
        if (w != ARM_NONE) w = heaviest;
    return exactglyph(arms);
}

std::uint8_t ruledjoin(std::uint8_t under, std::uint8_t drawn) { return ruledjoin(under, ruledarms(drawn)); }

// A thin horizontal 9F over a bold vertical AB keeps its thin left and right and gains bold up and
// down, which is BE.
std::uint8_t ruledjoin(std::uint8_t under, RuledArms drawn) {
    RuledArms joined = drawn;
    const RuledArms old = ruledarms(under);
    for (int side = 0; side < 4; side++)
        if (joined.arm[side] == ARM_NONE) joined.arm[side] = old.arm[side];
    return ruledglyph(joined);
}

std::uint8_t ruledover(const std::uint8_t *line, int width, int col, std::uint8_t first, std::uint8_t second,
                       unsigned outward) {
    // In the last column there is no second byte in the line to look at.
    if (!isruled(first, second) || col + 1 >= width) return second;
    ByteClass cls = BYTE_SINGLE;
    // The scan runs from the start of the line because the byte at `col` may be the second half of
    // a character and still have the value of a lead byte.
    for (int c = 0; c <= col; c++) cls = kanjitype(line[c], cls);
    if (cls != BYTE_LEAD || !isruled(line[col], line[col + 1])) return second;
    RuledArms drawn = ruledarms(second);
    // A thin horizontal ending with its right side outward on a thin vertical keeps only its left
    // arm, and the join gives A7 instead of a full cross.
    for (int side = 0; side < 4; side++)
        if (outward & (1u << side)) drawn.arm[side] = ARM_NONE;
    // The glyph beneath brings at least two arms, so the join finds a glyph even when `outward`
    // has removed every drawn arm.
    return ruledjoin(line[col + 1], drawn);
}
