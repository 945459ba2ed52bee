// The CP932 tables against the C library's iconv, code by code, both ways.
#include "platform/cp932table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/utf8.h"

namespace {

// Owns one conversion descriptor and closes it once; copying is off because two owners would close
// the same descriptor twice. Check usable() before converting, as iconv_open reports an unknown
// encoding only through its return value of -1.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (usable()) iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // All of `in` converted, or nullopt when iconv refuses it.
    std::optional<std::string> operator()(const std::string &in) {
        // Puts the descriptor back in its initial state, so a conversion that was refused earlier
        // cannot influence this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        // iconv takes a non-const source pointer but does not write to the input, hence the cast.
        char *src = const_cast<char *>(in.data()), *dst = buf;
        std::size_t srcLeft = in.size(), dstLeft = sizeof buf;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == std::size_t(-1)) return std::nullopt;
        // A null source flushes what the converter may still hold back, which would otherwise be
        // missing from the result.
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == std::size_t(-1)) return std::nullopt;
        return std::string(buf, std::size_t(dst - buf));
    }

private:
    iconv_t cd_;
};

// What iconv makes of some CP932 bytes: one character, or NONE.
char16_t decoded(Iconv &decode, const std::string &bytes) {
    const auto text = decode(bytes);
    if (!text) return cp932::NONE;
    const auto first = utf8::decodefirst(*text);
    if (!first || first->length != text->size()) return 0;  // two characters, or none: no table holds that
    // Sixteen bits are enough, since the characters of CP932 lie below U+10000.
    return char16_t(first->codepoint);
}

// The gap from A0h to DFh holds the single-byte katakana. The two ranges give 31 + 29 = 60 lead
// bytes.
bool islead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

TEST(Cp932Table, EveryByteAndPairDecodesAsIconvDecodesIt) {
    Iconv decode("UTF-8", "CP932");
    ASSERT_TRUE(decode.usable());
    // A lead byte alone is incomplete input, which iconv refuses, so its entry here has to be
    // NONE.
    for (unsigned b = 0; b < 256; b++)
        ASSERT_EQ(cp932::SINGLE[b], decoded(decode, std::string(1, char(b)))) << "byte " << std::hex << b;
    // DOUBLE has rows for lead bytes only, packed in order: 81h is row 0, 9Fh row 30, E0h row 31
    // and FCh row 59. The index therefore advances only past the check for a lead.
    int lead = 0;
    for (unsigned l = 0; l < 256; l++) {
        if (!islead(l)) continue;
        for (unsigned t = cp932::FIRST_TRAIL; t < cp932::FIRST_TRAIL + cp932::TRAIL_COUNT; t++) {
            // The table keeps a column for 7Fh although it is no second byte; it must hold NONE,
            // and iconv is not asked.
            const char16_t want = t == 0x7F ? cp932::NONE : decoded(decode, {char(l), char(t)});
            ASSERT_EQ(cp932::DOUBLE[lead][t - cp932::FIRST_TRAIL], want) << "code " << std::hex << (l << 8 | t);
        }
        lead++;
    }
    EXPECT_EQ(lead, cp932::LEAD_COUNT);
}

TEST(Cp932Table, EveryCharacterEncodesAsIconvEncodesIt) {
    Iconv encode("CP932", "UTF-8");
    ASSERT_TRUE(encode.usable());
    std::map<char32_t, std::uint16_t> table;
    for (std::size_t i = 0; i < cp932::ENCODING_COUNT; i++) {
        // Strictly rising order also rules out duplicates, which the map below would silently
        // merge.
        if (i > 0) {
            ASSERT_LT(cp932::ENCODINGS[i - 1].character, cp932::ENCODINGS[i].character) << "kept in order";
        }
        table[cp932::ENCODINGS[i].character] = cp932::ENCODINGS[i].code;
    }
    // Characters that iconv accepts but turns into no bytes at all. They join the map under a
    // marker, so one lookup covers them too.
    for (char32_t c = cp932::DROPPED_FIRST; c <= cp932::DROPPED_LAST; c++) table[c] = cp932::DROPPED;
    for (char32_t c = 0x80; c <= 0x10FFFF; c++) {
        // Surrogates are not characters and have no UTF-8 form to hand to iconv.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto bytes = encode(utf8::encode(c));
        const auto kept = table.find(c);
        if (!bytes) {
            ASSERT_EQ(kept, table.end()) << "U+" << std::hex << unsigned(c) << " has no code";
            continue;
        }
        ASSERT_NE(kept, table.end()) << "U+" << std::hex << unsigned(c);
        // Stays in force when the output is empty. One byte gives its own value and two are joined
        // high byte first, so 82 A0 becomes 82A0h; the casts keep bytes above 7Fh from turning
        // negative.
        std::uint16_t code = cp932::DROPPED;
        if (bytes->size() == 1) code = std::uint8_t((*bytes)[0]);
        if (bytes->size() == 2) code = std::uint16_t(std::uint8_t((*bytes)[0]) << 8 | std::uint8_t((*bytes)[1]));
        ASSERT_LE(bytes->size(), 2u);
        ASSERT_EQ(kept->second, code) << "U+" << std::hex << unsigned(c);
    }
}

}  // namespace
