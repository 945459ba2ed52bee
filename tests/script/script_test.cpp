/*
 * Checks how script::parse turns script text into numbered lines of actions, and which message it
 * gives for each line it cannot take. Single valid lines go through parsedline, which hands on the
 * actions of that one line; keybytes then flattens key actions into strings so that a whole line
 * compares in one step. Tests about line numbers or errors call parse directly on text of several
 * lines. The flag passed to parse says whether a mouse driver is there, and script::visible is
 * checked for the escapes that also appear in the messages.
 */
#include "hosts/script/script.h"

#include <gtest/gtest.h>

#include "platform/mouse.h"

namespace {

using script::Action;

// Uses EXPECT, not ASSERT, because a fatal gtest assertion cannot stand in a function that returns
// a value. A failed parse therefore goes on to the return, which gives an empty list instead of
// indexing a line that is not there; callers must allow for that.
std::vector<Action> parsedline(std::string_view text) {
    script::Parsed parsed = script::parse(text, true);
    EXPECT_TRUE(parsed.errors.empty()) << text << ": " << (parsed.errors.empty() ? "" : parsed.errors[0]);
    EXPECT_EQ(parsed.lines.size(), 1u) << text;
    return parsed.lines.empty() ? std::vector<Action>{} : parsed.lines[0].actions;
}

// The bytes of each key action, or "<edit NN>" for an editing key.
std::vector<std::string> keybytes(const std::vector<Action> &actions) {
    std::vector<std::string> out;
    // An action that is neither kind of key still adds an entry, so a stray one shows up in the
    // comparison instead of being lost.
    for (const Action &action : actions) {
        if (const auto *key = std::get_if<script::KeyBytes>(&action))
            out.push_back(key->bytes);
        else if (const auto *edit = std::get_if<script::EditKeyPress>(&action))
            out.push_back("<edit " + std::to_string(edit->key) + ">");
        else
            out.push_back("<other>");
    }
    return out;
}

TEST(ScriptParse, KeyNamesGiveOneEventEach) {
    EXPECT_EQ(keybytes(parsedline("key Enter Esc Backspace Tab Space CtrlZ CtrlY CtrlC")),
              (std::vector<std::string>{"\r", "\x1b", "\b", "\t", " ", "\x1a", "\x19", "\x03"}));
    // The hex form takes digits of either case, and 0x00 is a real key of one NUL byte. The
    // expected value needs std::string(1, '\0'), since a plain "\0" literal would convert to an
    // empty string.
    EXPECT_EQ(keybytes(parsedline("key a ~ ! 0x00 0xfC")),
              (std::vector<std::string>{"a", "~", "!", std::string(1, '\0'), "\xfc"}));
    // The numbers do not follow the order of the names: Down is 28, after Left 26 and Right 27.
    EXPECT_EQ(keybytes(parsedline("key Up Down Left Right RollUp RollDown Ins Del")),
              (std::vector<std::string>{"<edit 25>", "<edit 28>", "<edit 26>", "<edit 27>", "<edit 21>", "<edit 22>",
                                        "<edit 23>", "<edit 24>"}));
}

TEST(ScriptParse, TypeIsOneEventPerCharacterAndBurstOne) {
    // The text starts after one blank, so further blanks are typed.
    EXPECT_EQ(keybytes(parsedline("type  aあ\xef\xbd\xb1")), (std::vector<std::string>{" ", "a", "\x82\xa0", "\xb1"}));
    // Five bytes in one event: a, the blank, b and the two Shift-JIS bytes 82 A0 that the three
    // UTF-8 bytes become.
    EXPECT_EQ(keybytes(parsedline("burst a b\xe3\x81\x82")), (std::vector<std::string>{"a b\x82\xa0"}));
    // The CR of a CR LF line end is dropped, not typed.
    EXPECT_EQ(keybytes(parsedline("type x\r")), (std::vector<std::string>{"x"}));
}

TEST(ScriptParse, MouseLines) {
    struct Case {
        const char *text;
        script::MouseEvent::Kind kind;
        int col, row, button;
    };
    // A line that names no button means the left one. 79 and 24 are the largest column and row
    // accepted, and the last case shows that blanks and tabs may lead the line and stand in any
    // number between words.
    const Case cases[] = {
        {"move 0 0", script::MouseEvent::Move, 0, 0, MouseDriver::LEFT},
        {"click 79 24", script::MouseEvent::Click, 79, 24, MouseDriver::LEFT},
        {"click 3 4 right", script::MouseEvent::Click, 3, 4, MouseDriver::RIGHT},
        {"dblclick 5 6", script::MouseEvent::DoubleClick, 5, 6, MouseDriver::LEFT},
        {"down 7 8 right", script::MouseEvent::Down, 7, 8, MouseDriver::RIGHT},
        {"click 1 2 middle", script::MouseEvent::Click, 1, 2, MouseDriver::MIDDLE},
        {"up 3 4 middle", script::MouseEvent::Up, 3, 4, MouseDriver::MIDDLE},
        {"  up\t9   10 ", script::MouseEvent::Up, 9, 10, MouseDriver::LEFT},
    };
    for (const Case &c : cases) {
        std::vector<Action> actions = parsedline(c.text);
        // Even a double click is a single action, not two clicks.
        ASSERT_EQ(actions.size(), 1u) << c.text;
        const auto *event = std::get_if<script::MouseEvent>(&actions[0]);
        ASSERT_NE(event, nullptr) << c.text;
        EXPECT_EQ(event->kind, c.kind) << c.text;
        EXPECT_EQ(event->col, c.col) << c.text;
        EXPECT_EQ(event->row, c.row) << c.text;
        EXPECT_EQ(event->button, c.button) << c.text;
    }
}

TEST(ScriptParse, SleepAndDump) {
    std::vector<Action> sleep = parsedline("sleep 250");
    // at(0) throws when parsedline came back empty, which gtest reports as a failure; the plain
    // [0] below is reached only once this has passed.
    ASSERT_TRUE(std::holds_alternative<script::Sleep>(sleep.at(0)));
    EXPECT_EQ(std::get<script::Sleep>(sleep[0]).ms, 250);

    struct Case {
        const char *text;
        unsigned sections;
    };
    // Sections are bits joined with OR, so naming gfx twice gives the same mask as naming it once.
    // No name at all means every section.
    const Case cases[] = {
        {"dump", script::SECTION_ALL},
        {"dump state screen", script::SECTION_STATE | script::SECTION_SCREEN},
        {"dump gfx gfx", script::SECTION_GFX},
        {"dump attr sheet", script::SECTION_ATTR | script::SECTION_SHEET},
    };
    for (const Case &c : cases) {
        std::vector<Action> actions = parsedline(c.text);
        ASSERT_TRUE(std::holds_alternative<script::Dump>(actions.at(0))) << c.text;
        EXPECT_EQ(std::get<script::Dump>(actions[0]).sections, c.sections) << c.text;
        EXPECT_FALSE(script::isinput(actions[0]));
    }
}

TEST(ScriptParse, Shot) {
    // The path is the rest of the line after one blank: blanks inside it or before it belong to
    // the name, a trailing CR does not. Unlike typed text it stays in UTF-8, not Shift-JIS.
    struct Case {
        const char *text, *path;
    } cases[] = {{"shot pictures/first.png", "pictures/first.png"},
                 {"shot my picture.png", "my picture.png"},
                 {"shot  lead.png", " lead.png"},
                 {"shot \xe7\x94\xbb.png\r", "\xe7\x94\xbb.png"}};
    for (const Case &c : cases) {
        std::vector<Action> actions = parsedline(c.text);
        ASSERT_TRUE(std::holds_alternative<script::Shot>(actions.at(0))) << c.text;
        EXPECT_EQ(std::get<script::Shot>(actions[0]).path, c.path);
        EXPECT_FALSE(script::isinput(actions[0]));
    }
    script::Parsed parsed = script::parse("shot\nshot \n", true);
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{"line 1: shot needs FILE", "line 2: shot needs FILE"}));
}

TEST(ScriptParse, LineNumbersCountBlankLines) {
    script::Parsed parsed = script::parse("\nkey a\r\n   \n\ndump\n", true);
    ASSERT_TRUE(parsed.errors.empty());
    ASSERT_EQ(parsed.lines.size(), 2u);
    EXPECT_EQ(parsed.lines[0].number, 2);
    EXPECT_EQ(parsed.lines[1].number, 5);
}

TEST(ScriptParse, EveryMalformedLineIsReported) {
    const char *text = "key a\n"
                       "jump 1\n"
                       "key Enter Return\n"
                       "key 0x1\n"
                       "key\n"
                       "type\n"
                       "burst \n"
                       "type \xe2\x82\xac\n"  // the euro sign has no Shift-JIS code
                       "move 80 0\n"
                       "click 0 25\n"
                       "down 1\n"
                       "up 1 2 left\n"
                       "move 1 2 right\n"
                       "sleep\n"
                       "sleep -5\n"
                       "sleep 10ms\n"
                       "dump screen colours\n"
                       "click -1 0\n"
                       "paste a\\\n";  // a backslash that ends the line escapes nothing
    script::Parsed parsed = script::parse(text, true);
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{
                                 "line 2: unknown command 'jump'",
                                 "line 3: unknown key name 'Return'",
                                 "line 4: unknown key name '0x1'",
                                 "line 5: key needs at least one key name",
                                 "line 6: type needs text",
                                 "line 7: burst needs text",
                                 "line 8: '\xe2\x82\xac' cannot be held in Shift-JIS",
                                 "line 9: COL must be 0..79, not '80'",
                                 "line 10: ROW must be 0..24, not '25'",
                                 "line 11: expected COL ROW [right|middle]",
                                 "line 12: expected COL ROW [right|middle]",
                                 "line 13: expected COL ROW",
                                 "line 14: sleep needs MS, a number of milliseconds",
                                 "line 15: sleep needs MS, a number of milliseconds",
                                 "line 16: sleep needs MS, a number of milliseconds",
                                 "line 17: unknown dump section 'colours'",
                                 "line 18: COL must be 0..79, not '-1'",
                                 "line 19: paste knows the escapes \\n \\r \\t \\\\, not '\\\\'",
                             }));
}

TEST(ScriptParse, CommentLinesCarryNothingButCountForLineNumbers) {
    script::Parsed parsed = script::parse("# a session\n  \t# indented\nkey a\n#key b\njump\n", true);
    // The valid line is kept although a later one is in error, so a caller has to look at errors
    // as well as lines.
    ASSERT_EQ(parsed.lines.size(), 1u);
    EXPECT_EQ(parsed.lines[0].number, 3);
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{"line 5: unknown command 'jump'"}));
    // Only a line that starts with it is a comment: a key named # is a key.
    EXPECT_EQ(keybytes(parsedline("key # a")), (std::vector<std::string>{"#", "a"}));
}

// A reason quotes the script's own bytes; written to a terminal they must
// show, never act.
TEST(ScriptParse, ErrorsShowControlBytesAsEscapes) {
    // An array, so that sizeof gives the full length: a string_view made from a pointer would end
    // at the NUL after "key". The NUL is no blank either, which makes key, NUL and Enter one
    // unknown command. C2 9B is well-formed UTF-8, but for a control character, so it is escaped
    // like the stray FF.
    constexpr char text[] = "key\0Enter\nkey \x1b]0;title\x07\nkey \xff\xc2\x9b\\\n";
    script::Parsed parsed = script::parse(std::string_view(text, sizeof text - 1), true);
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{
                                 "line 1: unknown command 'key\\x00Enter'",
                                 "line 2: unknown key name '\\x1B]0;title\\x07'",
                                 "line 3: unknown key name '\\xFF\\xC2\\x9B\\\\'",
                             }));
}

TEST(ScriptVisible, PrintableTextStaysAsWritten) {
    EXPECT_EQ(script::visible("abc \xe3\x81\x82 ~"), "abc \xe3\x81\x82 ~");
    // The explicit length of 5 keeps the final NUL in the string. Tab, CR and LF are escaped too,
    // so a quoted text cannot break a message into lines.
    EXPECT_EQ(script::visible(std::string("\x7f\t\r\n\0", 5)), "\\x7F\\x09\\x0D\\x0A\\x00");
    EXPECT_EQ(script::visible("\xe3\x81"), "\\xE3\\x81") << "a cut character";
}

TEST(ScriptParse, MouseLinesNeedADriver) {
    // Without a driver each mouse line is an error of its own, while the key and sleep lines
    // around them raise none.
    script::Parsed parsed = script::parse("key a\nclick 1 1\nmove 2 2\nsleep 5\n", false);
    EXPECT_EQ(parsed.errors, (std::vector<std::string>{"line 2: mouse lines need a mouse driver (--mouse=absent)",
                                                       "line 3: mouse lines need a mouse driver (--mouse=absent)"}));
}

}  // namespace
