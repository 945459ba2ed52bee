// The terminal's codeset: which locales are converted, and what the
// conversion does to output and input.
#include "hosts/terminal/codeset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>

namespace terminal {
namespace {

TEST(TerminalCodeset, OnlyJapaneseSetsAreConverted) {
    // Spellings vary by system, so several names lead to one converter: the EUC names to EUC-JP,
    // the Shift_JIS family to CP932. An empty result means no conversion, which is also what an
    // empty codeset name gets.
    const std::pair<const char *, const char *> cases[] = {
        {"EUC-JP", "EUC-JP"},   {"eucJP", "EUC-JP"},    {"ujis", "EUC-JP"},       {"SJIS", "CP932"},
        {"Shift_JIS", "CP932"}, {"CP932", "CP932"},     {"WINDOWS-31J", "CP932"}, {"UTF-8", ""},
        {"utf8", ""},           {"ANSI_X3.4-1968", ""}, {"ISO-8859-1", ""},       {"", ""},
    };
    for (auto [name, iconvName] : cases) EXPECT_EQ(TerminalCodeset(name).iconvName(), iconvName) << name;
}

TEST(TerminalCodeset, Utf8GoesThroughUntouched) {
    TerminalCodeset utf8("UTF-8");
    // An escape sequence, あ, ▀ and a lone 0xff: even the byte that is not valid UTF-8 must come
    // through, where a converted set turns it into a question mark.
    const std::string bytes = "\x1b[1;1H\xe3\x81\x82\xe2\x96\x80\xff";
    EXPECT_EQ(utf8.toTerminal(bytes), bytes);
    EXPECT_EQ(utf8.fromTerminal(bytes), bytes);
}

TEST(TerminalCodeset, OutputInTheTerminalsSetKeepsItsColumns) {
    struct Case {
        const char *codeset;
        std::string utf8, sent;
    };
    // A character the set lacks becomes one question mark per column, not per byte: ▀ gives one
    // and 가 two, so the final c stays in column 5, counted from 0. The literals are split before b
    // and c because a hex escape would take those letters in as further digits.
    const Case cases[] = {
        // あ, half-width ｱ, ─, a backslash, an escape sequence.
        {"EUC-JP", "\xe3\x81\x82\xef\xbd\xb1\xe2\x94\x80\\\x1b[2J", "\xa4\xa2\x8e\xb1\xa8\xa1\\\x1b[2J"},
        {"SJIS", "\xe3\x81\x82\xef\xbd\xb1\xe2\x94\x80\\\x1b[2J", "\x82\xa0\xb1\x84\x9f\\\x1b[2J"},
        // ▀ (one column) and 가 (two) are in neither set.
        {"EUC-JP",
         "a\xe2\x96\x80"
         "b\xea\xb0\x80"
         "c",
         "a?b??c"},
        {"SJIS",
         "a\xe2\x96\x80"
         "b\xea\xb0\x80"
         "c",
         "a?b??c"},
        {"EUC-JP",
         "a\xff"
         "b",
         "a?b"},
    };
    for (const Case &c : cases) EXPECT_EQ(TerminalCodeset(c.codeset).toTerminal(c.utf8), c.sent) << c.codeset;
}

// The calls on one object depend on their order, since an unfinished character is kept from one
// read to the next.
TEST(TerminalCodeset, InputIsReadBackAsUtf8AcrossReads) {
    TerminalCodeset euc("EUC-JP");
    EXPECT_EQ(euc.fromTerminal("x\xa4"), "x") << "the character waits for its second byte";
    // 0xa2 completes the 0xa4 held from the call before, giving あ; the arrow key's sequence after
    // it is unchanged.
    EXPECT_EQ(euc.fromTerminal("\xa2\x1b[A"), "\xe3\x81\x82\x1b[A");
    EXPECT_EQ(euc.fromTerminal("\x8e\xb1"), "\xef\xbd\xb1");
    EXPECT_EQ(euc.fromTerminal("\xa1\x21q"), "\xa1\x21q") << "no character: passed on for the bell";
    TerminalCodeset sjis("Shift_JIS");
    EXPECT_EQ(sjis.fromTerminal("\x82"), "");
    // 0xa0 completes the held 0x82, the backslash stays a backslash, and 0xb1 alone is already a
    // whole half-width ｱ.
    EXPECT_EQ(sjis.fromTerminal("\xa0\\\xb1"), "\xe3\x81\x82\\\xef\xbd\xb1");
}

TEST(TerminalCodeset, TheLocaleNamesTheCodeset) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char *codeset;
    };
    // LC_ALL goes before LC_CTYPE and LC_CTYPE before LANG, so LC_ALL=C hides a Japanese LC_CTYPE.
    // An @ modifier is not part of the codeset.
    const Case cases[] = {
        {{{"LANG", "C.UTF-8"}}, "UTF-8"},
        {{{"LANG", "ja_JP.eucJP"}}, "eucJP"},  // not installed: by its name
        {{{"LC_ALL", "ja_JP.SJIS@variant"}, {"LANG", "C.UTF-8"}}, "SJIS"},
        {{{"LC_CTYPE", "ja_JP.eucJP"}, {"LANG", "C.UTF-8"}}, "eucJP"},
        {{{"LC_ALL", "C"}, {"LC_CTYPE", "ja_JP.eucJP"}}, "ANSI_X3.4-1968"},
        {{}, "ANSI_X3.4-1968"},
        {{{"LANG", "xx_YY"}}, ""},
        {{{"LANG", "xx_YY.utf8"}}, "UTF-8"},  // not installed, and said in another spelling
        {{{"LC_ALL", "ja_JP.UTF-8@variant"}, {"LANG", "ja_JP.eucJP"}}, "UTF-8"},
        {{{"LC_CTYPE", "C.utf-8"}, {"LANG", "ja_JP.SJIS"}}, "UTF-8"},
    };
    for (const Case &c : cases) {
        // Reads the case's own map instead of the process environment; nullopt stands for an unset
        // variable.
        auto lookup = [&](const char *name) -> std::optional<std::string> {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(localecodeset(lookup), c.codeset) << c.codeset;
    }
}

}  // namespace
}  // namespace terminal
