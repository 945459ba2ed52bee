/*
 * Checks a keyboard that holds typed keys in a buffer of sixteen and keeps the overflow in a queue
 * behind it. Keys go in by enter, press or paste and come out by take, so most tests fill the
 * keyboard one way and read it back with takeAll. Other tests cover the six-byte string each
 * editing key sends, and where a paste stands among the keys. The last two need no keyboard: they
 * check how UTF-8 is converted for pasting and how pasted text splits into lines.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Stops when take() gives no key, not at a key of value 0, so a typed NUL comes out too. It also
// stops at a waiting paste, even with keys behind it.
std::string takeAll(Keyboard &keyboard) {
    std::string out;
    while (auto key = keyboard.take()) out += static_cast<char>(*key);
    return out;
}

KeyString keyString(int key, const Keyboard &keyboard) {
    KeyString s;
    keyboard.getString(key, s.data());
    return s;
}

TEST(KeyboardTest, KeysComeOutInTheOrderTyped) {
    Keyboard keyboard;
    EXPECT_FALSE(keyboard.waiting());
    EXPECT_FALSE(keyboard.take());
    // The length is passed because the text holds a NUL, which would end a view made from the
    // pointer alone.
    keyboard.enter(std::string_view("a\x03\x00z", 4));
    EXPECT_TRUE(keyboard.waiting());
    EXPECT_EQ(takeAll(keyboard), std::string("a\x03\x00z", 4));
    EXPECT_FALSE(keyboard.waiting());
}

TEST(KeyboardTest, WhatOverflowsTheBufferWaitsAndEntersAsKeysAreTaken) {
    Keyboard keyboard;
    const std::string typed = "abcdefghijklmnopqrst";  // 20 keys
    keyboard.enter(typed);
    // Of 20 keys 16 fill the buffer and 4 wait. Taking 'a' lets one waiting key in at once, so the
    // buffer stays at 16 and the queue drops to 3.
    EXPECT_EQ(keyboard.buffered(), 16u);
    EXPECT_EQ(keyboard.queued(), 4u);
    EXPECT_EQ(keyboard.take(), 'a');
    EXPECT_EQ(keyboard.buffered(), 16u);
    EXPECT_EQ(keyboard.queued(), 3u);
    keyboard.enter('u');  // behind the waiting keys, not in the free slot
    EXPECT_EQ(takeAll(keyboard), typed.substr(1) + "u");
}

TEST(KeyboardTest, FlushEmptiesTheBufferThenTheWaitingKeysEnter) {
    Keyboard keyboard;
    keyboard.enter("abcdefghijklmnopqrst");
    // Drops a to p only; q to t then move from the queue into the emptied buffer.
    keyboard.flush();
    EXPECT_EQ(keyboard.buffered(), 4u);
    EXPECT_EQ(keyboard.queued(), 0u);
    EXPECT_EQ(takeAll(keyboard), "qrst");
    keyboard.enter("xy");
    keyboard.flush();
    EXPECT_FALSE(keyboard.waiting());
}

TEST(KeyboardTest, DefaultStringsAreNotTheEditorsOwn) {
    const std::uint8_t editorCodes[EDITKEY_COUNT] = {0x12, 0x18, 0x16, 0x07, 0x1E, 0x1D, 0x1C, 0x1F};
    KeyStrings defaults = Keyboard::defaultStrings();
    for (int i = 0; i < EDITKEY_COUNT; ++i) {
        KeyString editors{editorCodes[i], 0, 0, 0, 0, 0};
        EXPECT_NE(defaults[i], editors) << i;
    }
}

TEST(KeyboardTest, KeySendsItsStringUpToTheFirstNul) {
    Keyboard keyboard;
    const std::uint8_t set[6] = {0x1B, 'A', 0x00, 'B', 0, 0};
    keyboard.setString(EDITKEY_DEL, set);
    keyboard.press(EDITKEY_DEL);
    // The literal is split because 'A' is a hex digit and would be read as part of the escape. The
    // 'B' stored after the NUL is not sent, but getString below still gives back the whole six
    // bytes.
    EXPECT_EQ(takeAll(keyboard), "\x1b"
                                 "A");
    EXPECT_EQ(keyString(EDITKEY_DEL, keyboard), (KeyString{0x1B, 'A', 0, 'B', 0, 0}));

    // With no NUL in it, the string ends at its sixth byte.
    const std::uint8_t full[6] = {'1', '2', '3', '4', '5', '6'};
    keyboard.setString(EDITKEY_UP, full);
    keyboard.press(EDITKEY_UP);
    EXPECT_EQ(takeAll(keyboard), "123456");
}

TEST(KeyboardTest, StartsWithTheStringsItIsGiven) {
    KeyStrings strings{};
    for (int i = 0; i < EDITKEY_COUNT; ++i) strings[i] = {std::uint8_t('a' + i), std::uint8_t('A' + i), 0, 0, 0, 0};
    Keyboard keyboard(strings);
    // Key numbers start at EDITKEY_FIRST and the table at 0, hence the subtraction.
    for (int key = EDITKEY_FIRST; key < EDITKEY_FIRST + EDITKEY_COUNT; ++key) {
        EXPECT_EQ(keyString(key, keyboard), strings[key - EDITKEY_FIRST]) << key;
        keyboard.press(static_cast<EditKey>(key));
    }
    EXPECT_EQ(takeAll(keyboard), "aAbBcCdDeEfFgGhH");
}

TEST(KeyboardTest, DefaultKeysSendTheDefaultStrings) {
    Keyboard keyboard;
    keyboard.press(EDITKEY_UP);
    keyboard.press(EDITKEY_ROLL_UP);
    keyboard.press(EDITKEY_INS);
    const KeyStrings defaults = Keyboard::defaultStrings();
    std::string expected;
    for (int key : {EDITKEY_UP, EDITKEY_ROLL_UP, EDITKEY_INS})
        for (std::uint8_t b : defaults[key - EDITKEY_FIRST])
            if (b) expected += static_cast<char>(b);
    EXPECT_EQ(takeAll(keyboard), expected);
}

// A paste stands in the queue as one piece: the keys before it come first,
// the keys after it wait until it is taken, typed or dropped.
TEST(KeyboardTest, APasteWaitsBetweenTheKeysAroundIt) {
    Keyboard keyboard;
    keyboard.enter("ab");
    keyboard.paste(pastedfromutf8("xy"));
    keyboard.enter("c");
    EXPECT_FALSE(keyboard.pasteWaiting()) << "keys typed before it come first";
    EXPECT_EQ(takeAll(keyboard), "ab");
    EXPECT_TRUE(keyboard.pasteWaiting());
    EXPECT_FALSE(keyboard.waiting()) << "a key test does not see a paste, nor the keys behind it";
    std::optional<PastedText> taken = keyboard.takePaste();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text, "xy");
    EXPECT_EQ(takeAll(keyboard), "c");
    EXPECT_FALSE(keyboard.takePaste());
}

TEST(KeyboardTest, APasteTypedComesBeforeTheKeysAfterIt) {
    Keyboard keyboard;
    // Line ends and the tab send no key when typed, and the emoji is lost and counted, which
    // leaves "abc" ahead of the 'z'.
    keyboard.paste(pastedfromutf8("a\r\nb\t\xf0\x9f\x98\x80"
                                  "c"));
    keyboard.enter("z");
    EXPECT_EQ(keyboard.typePaste(), 1u) << "one character had no Shift-JIS form";
    EXPECT_EQ(takeAll(keyboard), "abcz");
    EXPECT_EQ(keyboard.typePaste(), 0u);
}

// Each result holds the text with its line ends and tabs, the same text as typed keys, and the
// number of characters lost. A lost character leaves 81h ACh in the text and nothing in the keys.
// Control bytes such as 01h, 1Bh and 7Fh vanish from both without being counted.
TEST(KeyboardTest, PastedTextKeepsLineEndsAndTabsAndStandsInForWhatShiftJisLacks) {
    struct Case {
        const char *utf8;
        PastedText pasted;
    } cases[] = {
        {"ab\r\ncd\ref\ngh", {"ab\r\ncd\ref\ngh", "abcdefgh", 0}},
        {"\ta\x01\x1b\x7f b", {"\ta b", "a b", 0}},
        {"猫ｱ", {"\x94\x4c\xb1", "\x94\x4c\xb1", 0}},
        {"x\xf0\x9f\x98\x80y\xe2\x82\xac", {"x\x81\xacy\x81\xac", "xy", 2}},
        {"\xff\xfe", {"\x81\xac\x81\xac", "", 2}},  // no UTF-8 at all
    };
    for (const Case &c : cases) EXPECT_EQ(pastedfromutf8(c.utf8), c.pasted) << c.utf8;
}

// A line end closes a line rather than opening another, so "a\n" is one line and "a\n\n" is two,
// the second empty. An empty line is still a value; only an empty optional ends the loop.
TEST(KeyboardTest, PasteLinesEndAtCrLfLfOrCr) {
    struct Case {
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"\n\r", {"", ""}},  // LF CR is two line ends
        {"", {}},
    };
    for (const Case &c : cases) {
        PasteLines lines(c.text);
        std::vector<std::string> got;
        while (std::optional<std::string_view> line = lines.next()) got.emplace_back(*line);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

}  // namespace
