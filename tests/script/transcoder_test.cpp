#include "hosts/script/transcoder.h"

#include <gtest/gtest.h>

#include "platform/charset.h"

namespace {

std::string glyph(std::uint8_t code) { return std::string(charset::glyph(code)); }

TEST(SjisTranscoder, ControlBytesPairsAndGlyphs) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"\x1b[31mA\r\n\a", "\x1b[31mA\r\n\a"},
        {"\x82\xa0\x88\x9f", "あ亜"},
        {"\xb1\x95", glyph(0xb1) + glyph(0x95)},  // half-width ｱ, then a lead left waiting
        {"\x82\x0d", glyph(0x82) + "\r"},         // a lead before a control byte
        {"\x82\x3f", glyph(0x82) + glyph(0x3f)},  // a lead before no trail
        {"\x82\x82\xa0", "ｂ" + glyph(0xa0)},     // a lead byte can be a trail
        {"\x80\xa0\xfd", glyph(0x80) + glyph(0xa0) + glyph(0xfd)},
    };
    for (const Case &c : cases) {
        SjisTranscoder transcoder;
        std::string out = transcoder.feed(c.in);
        EXPECT_EQ(out + transcoder.finish(), c.out) << c.in;
    }
}

TEST(SjisTranscoder, PairSplitOverTwoWrites) {
    SjisTranscoder transcoder;
    EXPECT_EQ(transcoder.feed("a\x82"), "a");
    EXPECT_EQ(transcoder.feed("\xa0"), "あ");
    EXPECT_EQ(transcoder.feed("\x82"), "");
    EXPECT_EQ(transcoder.finish(), glyph(0x82));
    EXPECT_EQ(transcoder.finish(), "");
}

}  // namespace
