#include "platform/charset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace {

// Writes bytes as "82 A0 ", so that a failed comparison stays readable when the text is not valid
// UTF-8. The loop variable is unsigned because a negative char would print as FFFFFF82; the buffer
// holds two digits, the space and the NUL.
std::string hex(std::string_view bytes) {
    std::string out;
    char digits[4];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        out += digits;
    }
    return out;
}

// The two bytes of a code, lead first: 0x82A0 becomes "\x82\xA0".
std::string pair(std::uint16_t code) { return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}; }

// --- the arithmetic ---

struct ArithmeticCase {
    std::uint16_t sjis;
    std::uint16_t jis;
};

TEST(SjisJis, KnownCodes) {
    // One lead byte covers two JIS rows of 94 cells. Under 81h the trails 40h to 9Eh, without 7Fh,
    // make row 21h, and 9Fh to FCh make row 22h, so 819Eh is 217Eh and its neighbour 819Fh is
    // 2221h.
    const ArithmeticCase cases[] = {
        {0x8140, 0x2121},                    // ideographic space, first code
        {0x82A0, 0x2422},                    // あ
        {0x817E, 0x215F},                    // last trail before the 7Fh gap
        {0x8180, 0x2160},                    // first trail after it
        {0x819E, 0x217E},                    // last cell of the odd row
        {0x819F, 0x2221},                    // first cell of the even row
        {0x81FC, 0x227E}, {0x8740, 0x2D21},  // ①, NEC row 13
        {0x889F, 0x3021},                    // 亜
        {0x9FFC, 0x5E7E},                    // last lead of the first range
        {0xE040, 0x5F21},                    // first lead of the second range
        {0xEAA4, 0x7426},                    // last JIS X 0208 kanji
        {0xFC4B, 0x972C},                    // IBM block, beyond JIS X 0208's rows
        {0xFCFC, 0x987E},                    // the arithmetic's last code
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(pair(c.sjis)));
        EXPECT_EQ(charset::sjistojis(c.sjis >> 8, c.sjis & 0xFF), c.jis);
        EXPECT_EQ(charset::jistosjis(c.jis), c.sjis);
    }
}

TEST(SjisJis, PairsOutsideShiftJisGiveZero) {
    // The first five have a good trail after a bad lead, the other five a good lead before a bad
    // trail. Either fault alone must give 0.
    const std::uint16_t invalid[] = {0x8040, 0xA040, 0xDF40, 0xFD40, 0xFF40, 0x813F, 0x817F, 0x81FD, 0x8120, 0x8100};
    for (std::uint16_t code : invalid) {
        SCOPED_TRACE(hex(pair(code)));
        EXPECT_EQ(charset::sjistojis(code >> 8, code & 0xFF), 0);
    }
}

TEST(SjisJis, JisCodesOutsideTheArithmeticGiveZero) {
    // Rows run from 21h to 98h and cells from 21h to 7Eh; the values after 0 lie just outside one
    // of these limits.
    const std::uint16_t invalid[] = {0x0000, 0x2120, 0x217F, 0x2021, 0x9921, 0x987F};
    for (std::uint16_t jis : invalid) {
        SCOPED_TRACE(jis);
        EXPECT_EQ(charset::jistosjis(jis), 0);
    }
}

TEST(SjisJis, EveryValidPairRoundTripsThroughADistinctJisCode) {
    std::set<std::uint16_t> seen;
    for (unsigned lead = 0; lead < 256; ++lead) {
        for (unsigned trail = 0; trail < 256; ++trail) {
            // These two predicates decide what is tested, so the total at the end matters: if they
            // turned down a valid byte, the loop would just skip it.
            if (!charset::issjislead(lead) || !charset::issjistrail(trail)) continue;
            const std::uint16_t jis = charset::sjistojis(lead, trail);
            ASSERT_EQ(charset::jistosjis(jis), lead << 8 | trail) << hex(pair(lead << 8 | trail));
            seen.insert(jis);
        }
    }
    // The leads are 81h to 9Fh (31) and E0h to FCh (29), the trails 40h to 7Eh (63) and 80h to FCh
    // (125). A set is used so that two pairs sharing a JIS code would lower the count.
    EXPECT_EQ(seen.size(), 60u * 188u);  // 60 lead bytes, 188 trail bytes
}

// --- decoding ---

struct DecodeCase {
    std::uint16_t sjis;
    const char *utf8;
};

TEST(KanjiUtf8, DecodesThroughCp932) {
    // ED40h and FA5Ch both give 纊. Decoding is many to one, so the encoder further down has to
    // pick one code for such a character.
    const DecodeCase cases[] = {
        {0x82A0, "あ"}, {0x889F, "亜"}, {0x8740, "①"},  {0x875F, "㍉"}, {0x8790, "≒"}, {0x8160, "～"}, {0x815F, "＼"},
        {0x817C, "－"}, {0x81CA, "￢"}, {0x81AC, "〓"}, {0xED40, "纊"}, {0xEEEF, "ⅰ"}, {0xFA5C, "纊"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(pair(c.sjis)));
        EXPECT_EQ(charset::kanjiutf8(c.sjis >> 8, c.sjis & 0xFF), c.utf8);
    }
}

TEST(KanjiUtf8, CodesWithoutACharacterGiveGeta) {
    // 81ACh is a real 〓, as the test above shows, so a caller cannot tell from the text alone
    // whether a code had no character.
    const std::uint16_t codes[] = {
        0x8540, 0x869E, 0x869F, 0x86ED,  // the PC-9801's own half-width and box characters
        0x8241, 0x84BF, 0xEB9F,          // undefined in CP932
        0xF040, 0xF9FC,                  // CP932's user-defined area (private use)
        0x8040, 0x8120,                  // no Shift-JIS at all
    };
    for (std::uint16_t code : codes) {
        SCOPED_TRACE(hex(pair(code)));
        EXPECT_EQ(charset::kanjiutf8(code >> 8, code & 0xFF), "〓");
    }
}

// Two different failures end in the same 〓: 2921h converts to 8540h, which has no character, while
// 0000h and 217Fh already fail in the arithmetic.
TEST(JisUtf8, GoesThroughShiftJis) {
    EXPECT_EQ(charset::jisutf8(0x2422), "あ");
    EXPECT_EQ(charset::jisutf8(0x2D21), "①");
    EXPECT_EQ(charset::jisutf8(0x2921), "〓");  // 8540h
    EXPECT_EQ(charset::jisutf8(0x0000), "〓");
    EXPECT_EQ(charset::jisutf8(0x217F), "〓");
}

// --- encoding ---

struct EncodeCase {
    const char *utf8;
    std::string sjis;
};

TEST(Utf8ToSjis, ChoosesThePc98Codes) {
    // Several characters may share a code, as ¬ and ￢ do at 81CAh, so encoding and decoding again
    // does not always return the same text. Where a character has two codes the choice is fixed
    // here: ≒ is written as 81E0h although 8790h decodes to it too.
    const EncodeCase cases[] = {
        {"A", "A"},
        {"\\", "\x5C"},
        {"~", "\x7E"},
        {"\x01", "\x01"},
        {"ｱ", "\xB1"},
        {"｡", "\xA1"},
        {"ﾟ", "\xDF"},
        {"あ", pair(0x82A0)},
        {"①", pair(0x8740)},
        {"㍉", pair(0x875F)},
        {"≒", pair(0x81E0)},
        {"∵", pair(0x81E6)},
        {"¬", pair(0x81CA)},
        {"￢", pair(0x81CA)},
        // CP932 puts these in the IBM block FAh..FCh; the PC-9801 has their NEC twins
        {"ⅰ", pair(0xEEEF)},
        {"ⅹ", pair(0xEEF8)},
        {"Ⅰ", pair(0x8754)},
        {"纊", pair(0xED40)},
        {"￤", pair(0xEEFA)},
        {"＇", pair(0xEEFB)},
        {"＂", pair(0xEEFC)},
        {"㈱", pair(0x878A)},
        // both forms of the wave dash and of the minus
        {"〜", pair(0x8160)},
        {"～", pair(0x8160)},
        {"−", pair(0x817C)},
        {"－", pair(0x817C)},
        {"¥", "\x5C"},  // CP932's choice, and what the ROM draws at 5Ch
        {"漢字ｶﾅ", pair(0x8ABF) + pair(0x8E9A) + "\xB6\xC5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.utf8);
        const auto sjis = charset::utf8tosjis(c.utf8);
        ASSERT_TRUE(sjis.has_value());
        EXPECT_EQ(hex(*sjis), hex(c.sjis));
    }
}

TEST(Utf8ToSjis, NeverWritesTheIbmBlock) {
    int ibmCodes = 0;
    for (unsigned lead = 0xFA; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string text = charset::kanjiutf8(lead, trail);
            // 〓 marks a code without a character. The real one is at 81ACh, outside this block, so
            // nothing valid is skipped.
            if (text == "〓") continue;
            ++ibmCodes;
            SCOPED_TRACE(hex(pair(lead << 8 | trail)));
            const auto sjis = charset::utf8tosjis(text);
            ASSERT_TRUE(sjis.has_value());
            ASSERT_EQ(sjis->size(), 2u);
            // The cast is needed where char is signed: a byte such as FAh would be negative there,
            // and the check would pass for the very codes it has to catch.
            EXPECT_LT(static_cast<std::uint8_t>((*sjis)[0]), 0xF0);
            // The replacement code must still mean the same character, not merely lie outside the
            // block.
            EXPECT_EQ(charset::kanjiutf8((*sjis)[0], (*sjis)[1]), text);
        }
    }
    // Without this count a decoder that gave 〓 for the whole block would skip every round and
    // pass.
    EXPECT_EQ(ibmCodes, 388);
}

TEST(Utf8ToSjis, RefusesWhatCannotBeHeld) {
    const char *cases[] = {
        "😀",    "한",   "\xEE\x80\x80",                  // no CP932 code; U+E000 is CP932's user area, absent here
        "a😀b",                                           // one character spoils the whole text
        "\xFF", "\xC3", "\xC0\xAF",     "\xED\xA0\x80",  // malformed, overlong, surrogate
    };
    for (const char *text : cases) {
        SCOPED_TRACE(hex(text));
        EXPECT_FALSE(charset::utf8tosjis(text).has_value());
    }
}

// A byte-at-a-time reader learns from the first byte how many to wait for, and
// that length is the one a whole character starting with it has.
TEST(Utf8, SequenceLengthOfEveryFirstByte) {
    // For each length from 1 to 4 the samples include its lowest and highest first byte: 41h and
    // 7Fh stand for one byte, C2h and DFh for two, E0h and EFh for three, F0h and F4h for four.
    const std::string_view samples[] = {"A",  "\x7F",         "\xC2\x80",         "\xDF\xBF", "\xE0\xA0\x80",
                                        "あ", "\xEF\xBF\xBD", "\xF0\x90\x80\x80", "😀",        "\xF4\x8F\xBF\xBF"};
    for (std::string_view s : samples) {
        SCOPED_TRACE(hex(std::string(s)));
        auto decoded = utf8::decodefirst(s);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(utf8::sequencelength(std::uint8_t(s[0])), decoded->length);
    }
    // 0 means that no character starts here. 80h and BFh only continue one, C0h and C1h would
    // begin overlong forms, and from F5h on the value would exceed U+10FFFF.
    for (int b : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xF8, 0xFF}) EXPECT_EQ(utf8::sequencelength(std::uint8_t(b)), 0u) << b;
}

TEST(Utf8, EncodesEveryCharacterAsItDecodes) {
    // The values sit on both sides of each change of length, such as 7FFh with two bytes and 800h
    // with three. Surrogates and values above 10FFFFh have no encoding and come out as U+FFFD, EF
    // BF BD.
    const std::pair<char32_t, std::string_view> known[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x3042, "あ"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "😀"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto &[c, utf8] : known)
        EXPECT_EQ(hex(utf8::encode(c)), hex(std::string(utf8))) << std::hex << unsigned(c);
    for (char32_t c = 0; c <= 0x10FFFF; c++) {
        // Surrogates are encoded as U+FFFD, so decoding would not give `c` back.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string bytes = utf8::encode(c);
        const auto decoded = utf8::decodefirst(bytes);
        // Assertions end the test at the first bad character; expectations could print over a
        // million failures.
        ASSERT_TRUE(decoded) << std::hex << unsigned(c);
        ASSERT_EQ(decoded->codepoint, c);
        ASSERT_EQ(decoded->length, bytes.size()) << std::hex << unsigned(c);
    }
}

TEST(Utf8CharToSjis, TakesOneCharacter) {
    struct Case {
        std::string_view utf8;
        std::optional<std::string> sjis;
        std::size_t consumed;
    };
    // U+E0041, a language tag, is converted to nothing, as iconv does.
    const Case cases[] = {
        {"あい", pair(0x82A0), 3},  {"Ab", "A", 1},        {"ｱ", "\xB1", 3},       {"😀x", std::nullopt, 4},
        {"\xFFx", std::nullopt, 1}, {"", std::nullopt, 0}, {"\U000E0041x", "", 4}, {"\U000E0080", std::nullopt, 4},
        {"\u00A5", "\\", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.utf8));
        const auto one = charset::utf8chartosjis(c.utf8);
        EXPECT_EQ(one.sjis, c.sjis);
        EXPECT_EQ(one.consumed, c.consumed);
    }
}

TEST(Utf8ToSjis, RoundTripsBackToTheSameText) {
    // These characters are each the one their code decodes to. One such as ¬ would fail here,
    // because it comes back as ￢.
    const char *texts[] = {
        "①②⑳ⅠⅩ㍉㌔㎝№℡㈱≒≡∫∮∑√⊥∠∟⊿∵∩∪",                                              // NEC row 13
        "ⅰⅹ纊褜鍈銈蓜俉炻昱棈鋹曻彅丨仡仼伀伃伹佖侒侊侚侔俍偀倢俿倞偆偰偂傔僴僘兊",  // IBM twins
        "｡｢｣､･ｦｧｱｲｳﾞﾟﾝ",
        "ＡＢＣ０１２！＃＄％＆（）＝～＼｜",
        "あいうアイウ漢字表示、。・「」",
        "ASCII \\ ~ {}",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const auto sjis = charset::utf8tosjis(text);
        ASSERT_TRUE(sjis.has_value());
        EXPECT_EQ(charset::sjistoutf8(*sjis), text);
    }
}

// --- scanning Shift-JIS text ---

TEST(SjisToUtf8, ScansPairsAsTheEditorDoes) {
    struct Case {
        std::string_view sjis;
        const char *utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"A\x82\xA0"
         "B",
         "AあB"},
        {"\x82\xA0\x82", "あ?"},  // a lone lead at the end
        {"\xE0", "?"},
        {"\x80\x41"
         "C",
         "??C"},  // 80h starts a pair but is no Shift-JIS lead
        {"\xFD\x41", "??"},
        {"\x82\x20"
         "C",
         "??C"},                  // the trail is taken even when invalid
        {"\x95\x95\x95", "封?"},  // 9595h, then a lone lead
        {"\x85\x40", "〓"},
        {"\xB1\xA0\xDF", "ｱ ﾟ"},
        {std::string_view("\x00\x01\x1B\x7F", 4), " ␁␛ "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.sjis));
        EXPECT_EQ(charset::sjistoutf8(c.sjis), c.utf8);
    }
}

// A text's lines are scanned one by one: a lead byte cut at the margin
// stands alone and its line end stays one.
TEST(SjisTextToUtf8, ALineEndIsNoSecondByte) {
    const charset::TextConversion text = charset::sjistexttoutf8("x\x82\nA\x82\xA0\x82\n\x82");
    EXPECT_EQ(text.text, "x〓\nAあ〓\n〓");
    EXPECT_EQ(text.unconverted, 3u);
}

// --- file names ---

TEST(FileNames, ConvertWithCp932AndPassOtherBytesThrough) {
    struct Case {
        std::string sjis;
        std::string host;
    };
    // Each name must survive the way to the host and back. 8540h followed by "x" has no character,
    // so its bytes are passed on as they are; they are not valid UTF-8, and the way back leaves
    // them alone too.
    const Case cases[] = {
        {"readme.txt", "readme.txt"}, {pair(0x8ABF) + pair(0x8E9A) + ".txt", "漢字.txt"},
        {"\xB6\xC5", "ｶﾅ"},           {pair(0x8540) + "x", "\x85\x40x"},  // no character: the bytes stay
        {"a\x82", "a\x82"},           {"\x80\xFD", "\x80\xFD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.sjis));
        EXPECT_EQ(charset::filenametohost(c.sjis), c.host);
        EXPECT_EQ(hex(charset::filenamefromhost(c.host)), hex(c.sjis));
    }
}

TEST(FileNames, HostNamesShiftJisCannotHoldStayAsTheyAre) {
    // The name is kept whole, including the ".txt" that could be converted, so it still names the
    // same file on the host.
    for (std::string host : {"😀.txt", "\xFF\xFE", "한글"}) {
        SCOPED_TRACE(hex(host));
        EXPECT_EQ(charset::filenamefromhost(host), host);
    }
}

// --- the glyph table ---

// The East Asian Width classes (Unicode 14 EastAsianWidth.txt) of the ranges
// the glyph table draws from.
struct WidthRange {
    char32_t first, last;
    std::string_view width;
};
constexpr WidthRange kWidths[] = {
    {0x0020, 0x007E, "Na"}, {0x00A5, 0x00A6, "Na"}, {0x23F4, 0x2426, "N"}, {0x24EB, 0x254B, "A"}, {0x254C, 0x254F, "N"},
    {0x2550, 0x2573, "A"},  {0x2580, 0x258F, "A"},  {0x2590, 0x2591, "N"}, {0x2592, 0x2595, "A"}, {0x25CB, 0x25CB, "A"},
    {0x25CE, 0x25D1, "A"},  {0x25E2, 0x25E5, "A"},  {0x2660, 0x2661, "A"}, {0x2663, 0x2665, "A"}, {0x2666, 0x2666, "N"},
    {0xFF61, 0xFFBE, "H"},  {0xFFE8, 0xFFEE, "H"},
};

// A character outside the table gives "unlisted", which neither branch of the width check accepts.
// A new glyph therefore fails until its range is added above.
std::string_view widthof(char32_t c) {
    for (const auto &range : kWidths) {
        if (c >= range.first && c <= range.last) return range.width;
    }
    return "unlisted";
}

// Box drawing, blocks and symbols have no narrow forms; everything else must
// be narrow in every terminal.
bool mayBeAmbiguous(int code) { return (code >= 0x80 && code <= 0x9F) || (code >= 0xE0 && code <= 0xF0); }

TEST(Glyph, EveryCodeIsOneVisibleNarrowCharacter) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const std::string_view g = charset::glyph(code);
        const auto decoded = utf8::decodefirst(g);
        ASSERT_TRUE(decoded.has_value());
        // Equal lengths mean that nothing follows the first character, so the glyph is exactly one
        // code point.
        EXPECT_EQ(decoded->length, g.size());
        const char32_t c = decoded->codepoint;
        // Control characters would act on a terminal instead of showing.
        EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F));
        const std::string_view width = widthof(c);
        // Class A is drawn one or two columns wide depending on the terminal, so it is tolerated
        // just for the codes that have no narrow form.
        if (mayBeAmbiguous(code)) {
            EXPECT_TRUE(width == "N" || width == "Na" || width == "H" || width == "A") << width;
        } else {
            EXPECT_TRUE(width == "N" || width == "Na" || width == "H") << width;
        }
    }
}

TEST(Glyph, BlankOnlyWhereTheRomIsBlank) {
    const std::set<int> blank = {0x00, 0x20, 0x7F, 0xA0, 0xF8, 0xF9, 0xFA, 0xFB, 0xFD, 0xFE, 0xFF};
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // Comparing the two truth values tests both directions: a blank for a code outside the set
        // fails, and so does a visible glyph for a code in it.
        EXPECT_EQ(charset::glyph(code) == " ", blank.count(code) == 1);
    }
}

TEST(Glyph, ChosenCharacters) {
    // Codes may share a glyph: 5Ch and FCh both show a backslash. The table therefore cannot be
    // read backwards to find a code.
    const std::pair<int, const char *> cases[] = {
        {0x01, "␁"}, {0x1C, "￫"}, {0x1F, "￬"}, {0x41, "A"}, {0x5C, "\\"}, {0x7E, "~"}, {0x80, "▁"},
        {0x87, "█"}, {0x95, "─"}, {0x96, "│"}, {0x98, "┌"}, {0x9F, "╯"},  {0xA1, "｡"}, {0xB1, "ｱ"},
        {0xDF, "ﾟ"}, {0xE0, "═"}, {0xE8, "♠"}, {0xF0, "╳"}, {0xF1, "¥"},  {0xF7, "s"}, {0xFC, "\\"},
    };
    for (const auto &[code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(charset::glyph(code), text);
    }
}

}  // namespace
