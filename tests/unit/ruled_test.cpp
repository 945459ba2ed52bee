/*
 * Checks how ruled line glyphs are split into arms and joined when one is drawn over another.
 * PICTURES is the reference: it gives the four arms of each glyph as text, and glyphof and
 * secondof convert between a glyph and the second byte used by the code under test. The tests go
 * from the single glyphs to chosen joins, then to all pairs, and last to drawing over the bytes of
 * a Sheet line.
 */
#include "platform/charset.h"
#include "sheet/ruled.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Each glyph of the set with its arms read off its picture: up, right, down,
// left, '-' for none, '1' thin, '2' bold.
const std::map<std::string, std::string> PICTURES = {
    {"─", "-1-1"}, {"│", "1-1-"}, {"┌", "-11-"}, {"┐", "--11"}, {"┘", "1--1"}, {"└", "11--"}, {"├", "111-"},
    {"┬", "-111"}, {"┤", "1-11"}, {"┴", "11-1"}, {"┼", "1111"}, {"━", "-2-2"}, {"┃", "2-2-"}, {"┏", "-22-"},
    {"┓", "--22"}, {"┛", "2--2"}, {"┗", "22--"}, {"┣", "222-"}, {"┳", "-222"}, {"┫", "2-22"}, {"┻", "22-2"},
    {"╋", "2222"}, {"┠", "212-"}, {"┯", "-212"}, {"┨", "2-21"}, {"┷", "12-2"}, {"┿", "1212"}, {"┝", "121-"},
    {"┰", "-121"}, {"┥", "1-12"}, {"┸", "21-1"}, {"╂", "2121"},
};

// The third element ends the string for the conversion.
std::string glyphof(std::uint8_t second) {
    const char pair[3] = {static_cast<char>(RULED_LEAD), static_cast<char>(second), 0};
    return charset::sjistoutf8(pair);
}

std::uint8_t secondof(const std::string &glyph) {
    std::string sjis = *charset::utf8tosjis(glyph);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(sjis.size(), 2u) << glyph;
    return static_cast<std::uint8_t>(sjis[1]);
}

// Relies on the arms being stored in the order of PICTURES and on thin and bold having the values
// 1 and 2: "┌" comes out as "-11-".
std::string picture(const RuledArms &arms) {
    std::string s;
    for (ArmWeight w : arms.arm) s += w == ARM_NONE ? '-' : static_cast<char>('0' + w);
    return s;
}

TEST(Ruled, TheSetIs849FTo84BEWithTheArmsOfItsPictures) {
    // The codes just before and just after the set, then a wrong lead byte and a single-byte
    // character.
    EXPECT_FALSE(isruled(0x84, 0x9E));
    EXPECT_FALSE(isruled(0x84, 0xBF));
    EXPECT_FALSE(isruled(0x83, 0xA0));
    EXPECT_FALSE(isruled('-', 0x20));
    int glyphs = 0;
    for (int second = 0x9F; second <= 0xBE; second++) {
        ASSERT_TRUE(isruled(RULED_LEAD, static_cast<std::uint8_t>(second)));
        const std::string glyph = glyphof(static_cast<std::uint8_t>(second));
        SCOPED_TRACE(glyph);
        ASSERT_EQ(PICTURES.count(glyph), 1u);
        EXPECT_EQ(picture(ruledarms(static_cast<std::uint8_t>(second))), PICTURES.at(glyph));
        glyphs++;
    }
    EXPECT_EQ(glyphs, 32);
}

// Joining takes the arms of both glyphs, and the drawn one decides the weight where both have an
// arm. "━" over "├" puts "-2-2" on "111-" and gives "1212", which is "┿". "┏" over "─" would give
// "-221", which the set lacks, so all its arms become bold: "┳".
TEST(Ruled, JoinsOfLinesCornersAndMixedWeights) {
    struct Case {
        const char *under, *drawn, *joined;
    };
    const Case cases[] = {
        // Crossing lines and corners meeting lines.
        {"│", "─", "┼"},
        {"─", "│", "┼"},
        {"┌", "│", "├"},
        {"┐", "─", "┬"},
        {"┘", "│", "┤"},
        {"└", "─", "┴"},
        {"─", "┌", "┬"},
        {"│", "┐", "┤"},
        {"┼", "─", "┼"},
        {"┬", "│", "┼"},
        // The same weight drawn again, and another weight drawn over a line.
        {"┼", "┼", "┼"},
        {"━", "─", "─"},
        {"─", "━", "━"},
        {"┃", "┃", "┃"},
        {"┏", "┃", "┣"},
        // The mixed forms the set has.
        {"┃", "─", "╂"},
        {"━", "│", "┿"},
        {"┌", "┃", "┠"},
        {"┌", "━", "┯"},
        {"┐", "┃", "┨"},
        {"┘", "━", "┷"},
        {"├", "━", "┿"},
        {"┏", "│", "┝"},
        {"┏", "─", "┰"},
        {"┓", "│", "┥"},
        {"┛", "─", "┸"},
        {"┬", "┃", "╂"},
        // None in the set: the heaviest weight for every arm.
        {"─", "┏", "┳"},
        {"┏", "┘", "╋"},
        {"━", "┠", "╋"},
        {"┃", "┌", "┣"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.drawn) + " over " + c.under);
        // The order of the arguments matters: the glyph already there comes first. Swapping them
        // would turn "─" over "━" from "─" into "━".
        EXPECT_EQ(glyphof(ruledjoin(secondof(c.under), secondof(c.drawn))), c.joined);
    }
}

// Every pair of the set against the rule written out on the pictures: the
// arms of both, the drawn glyph's weight where both have an arm; when the set
// has no such picture, every arm in the heaviest weight of it.
TEST(Ruled, EveryPairDrawnOverEachOtherJoins) {
    // The table turned round, which works because no two glyphs have the same arms.
    std::map<std::string, std::string> glyphs;  // picture -> glyph
    for (const auto &[glyph, pic] : PICTURES) glyphs[pic] = glyph;
    for (const auto &[under, underPic] : PICTURES) {
        for (const auto &[drawn, drawnPic] : PICTURES) {
            // Starting from the drawn glyph and filling only its gaps gives the drawn weight
            // precedence.
            std::string pic = drawnPic;
            for (int side = 0; side < 4; side++)
                if (pic[side] == '-') pic[side] = underPic[side];
            if (glyphs.count(pic) == 0) {
                const char heaviest = pic.find('2') != std::string::npos ? '2' : '1';
                for (char &arm : pic)
                    if (arm != '-') arm = heaviest;
            }
            // Cannot fail for lack of a shape: each glyph has at least two arms, and the set has
            // every combination of two or more arms in all thin and in all bold.
            ASSERT_EQ(glyphs.count(pic), 1u) << pic;
            EXPECT_EQ(glyphof(ruledjoin(secondof(under), secondof(drawn))), glyphs.at(pic))
                << drawn << " over " << under;
        }
    }
}

// Arms may also be given directly. "-21-" has no glyph and becomes "-22-", while a single arm has
// none in either weight, so the result is 0.
TEST(Ruled, AGlyphForArmsTheSetHasNotTakesTheHeaviestWeight) {
    EXPECT_EQ(glyphof(ruledglyph({{ARM_NONE, ARM_BOLD, ARM_THIN, ARM_NONE}})), "┏");
    EXPECT_EQ(glyphof(ruledglyph({{ARM_NONE, ARM_THIN, ARM_NONE, ARM_THIN}})), "─");
    EXPECT_EQ(ruledglyph({{ARM_NONE, ARM_THIN, ARM_NONE, ARM_NONE}}), 0) << "no half line in the set";
}

TEST(Ruled, DrawnOverALineOfTheSheet) {
    // In bytes, "a" is column 0, "│" covers columns 1 and 2, and the lone lead byte is column 7,
    // the last one.
    const std::string line = *charset::utf8tosjis("a│ ─ ") + "\x84";  // a lone lead byte last
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(line.data());
    const int width = static_cast<int>(line.size());
    struct Case {
        const char *what;
        int col;
        const char *drawn;
        // A bit set here, 1 shifted by the arm's index, leaves that arm of the drawn glyph out of
        // the join. "─" without its left arm over "│" gives "├" instead of "┼".
        unsigned outward;
        const char *shown;
    };
    const Case cases[] = {
        {"over a ruled glyph where it starts", 1, "─", 0, "┼"},
        {"the end of a line meeting it", 1, "─", 1u << ARM_LEFT, "├"},
        {"both ends left out: the glyph under keeps its arms", 5, "─", (1u << ARM_LEFT) | (1u << ARM_RIGHT), "─"},
        {"over its second half: drawn as it is", 2, "│", 0, "│"},
        {"over a single byte", 0, "┃", 0, "┃"},
        {"a plain pair over a ruled glyph", 1, "■", 0, "■"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string drawn = *charset::utf8tosjis(c.drawn);
        const std::uint8_t first = static_cast<std::uint8_t>(drawn[0]), second = static_cast<std::uint8_t>(drawn[1]);
        // Only the second byte comes back; the first stays that of the drawn character, so the two
        // are put together again for the comparison.
        const std::uint8_t shown = ruledover(bytes, width, c.col, first, second, c.outward);
        EXPECT_EQ(charset::sjistoutf8(std::string{char(first), char(shown)}), c.shown);
    }
    // A join here would need a byte beyond `width`, so the drawn second byte is expected back
    // unchanged.
    EXPECT_EQ(ruledover(bytes, width, width - 1, RULED_LEAD, 0x9F, 0), 0x9F) << "no second half on the line";
}

}  // namespace
