// Pastes played by tebra-script as the terminal delivers a bracketed paste:
// in dot mode and line mode a Block placed as the menu's Paste places the
// clipboard, at a prompt typed text, and nowhere a command.
#include "tests/script/session.h"

namespace {

using Lines = Session::Lines;

std::string spaces(int n) { return std::string(std::size_t(n), ' '); }

// The `name value` line of a state dump.
std::string statevalue(const Session &s, const std::string &name) {
    for (const std::string &line : s.section("state"))
        if (line.starts_with(name + " ")) return line.substr(name.size() + 1);
    return "?";
}

TEST(PasteSession, ThePastedLinesAreTheRowsOfABlock) {
    struct Case {
        const char *name;
        const char *paste;  // as a paste line writes it
        Lines sheet;        // placed with its top left corner at column 10 of line 1
        const char *shape;  // clipRows x clipCols
    } cases[] = {
        {"LF", "ab\\ncd", {"", spaces(10) + "ab", spaces(10) + "cd"}, "2x2"},
        {"CR LF", "ab\\r\\ncd", {"", spaces(10) + "ab", spaces(10) + "cd"}, "2x2"},
        {"CR", "ab\\rcd", {"", spaces(10) + "ab", spaces(10) + "cd"}, "2x2"},
        {"an empty line between", "a\\n\\nb", {"", spaces(10) + "a", "", spaces(10) + "b"}, "3x1"},
        {"a line end at the end starts no row", "ab\\n", {"", spaces(10) + "ab"}, "1x2"},
        {"tabs to every eighth column",
         "a\\tb\\n\\tc\\n1234567\\tx",
         {"", spaces(10) + "a       b", spaces(18) + "c", spaces(10) + "1234567 x"},
         "3x9"},
        {"double-byte characters", "猫と犬\\nｱｲ", {"", spaces(10) + "猫と犬", spaces(10) + "ｱｲ"}, "2x6"},
        {"characters Shift-JIS lacks", "x😀y€", {"", spaces(10) + "x〓y〓"}, "1x6"},
        {"control characters left out",
         "a\x01\x1b"
         "b",
         {"", spaces(10) + "ab"},
         "1x2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        int status = s.play(std::string("move 10 2\npaste ") + c.paste + "\nkey Enter\ndump sheet state screen\n");
        EXPECT_EQ(status, 3) << s.err;
        EXPECT_EQ(s.section("sheet"), c.sheet);
        EXPECT_EQ(statevalue(s, "clipRows") + "x" + statevalue(s, "clipCols"), c.shape);
        EXPECT_EQ(statevalue(s, "modified"), "1");
        EXPECT_TRUE(s.screenrow(0, 23).starts_with("  ドット")) << "the mode's name is back";
    }
}

TEST(PasteSession, TheCharactersShiftJisLacksAreCountedOnTheMessageRow) {
    Session s;
    s.play("paste 😀€\\n☃\ndump screen\nkey Enter\n");
    EXPECT_EQ(s.sent("Shift-JISにない文字が3個あり、〓にしました"), 1) << s.console;
    EXPECT_EQ(s.screenrow(0, 24), "位置を指定して下さい") << "the placement's message takes the row whole";
    Session none;
    none.play("paste abc\nkey Enter\n");
    EXPECT_EQ(none.sent("Shift-JISにない文字が"), 0);
}

// Its own trailing spaces are part of the Block and blank what they cover;
// shorter rows are padded to the widest.
TEST(PasteSession, TrailingSpacesAreKeptAndRowsPaddedToTheWidest) {
    Session s;
    s.play("click 13 2\nclick 11 3\nmove 10 2\npaste ab  \\nc\nkey Enter\ndump sheet state\n");
    EXPECT_EQ(s.section("sheet"), (Lines{"", spaces(10) + "ab", spaces(10) + "c"}));
    EXPECT_EQ(statevalue(s, "clipCols"), "4");
}

// Cut to the Sheet's width and its lines: at width 80 the Sheet has 50. A
// double-byte character that would cross the margin is left out.
TEST(PasteSession, APasteWiderAndTallerThanTheSheetIsCutToIt) {
    std::string paste, row = "0123456789";
    for (int i = 0; i < 3; i++) row += row;  // 80 columns
    for (int line = 0; line < 60; line++) paste += row + "xyz" + "\\n";
    Session wide;
    int status = wide.play("move 0 1\npaste " + paste +
                               "\nkey Enter\ndump sheet state\nkey U\ndump sheet\nkey CtrlZ\ndump sheet\n",
                           "", "/w80");
    EXPECT_EQ(status, 3) << wide.err;
    EXPECT_EQ(wide.section("sheet"), Lines(50, row));
    EXPECT_EQ(statevalue(wide, "clipRows"), "50");
    EXPECT_EQ(statevalue(wide, "clipCols"), "80");
    EXPECT_EQ(statevalue(wide, "sheetUsedLines"), "50");
    // More lines than an undo snapshot holds: U leaves the placement, as it
    // leaves a dot, and the editor goes on.
    EXPECT_EQ(wide.section("sheet", 1), Lines(50, row));
    // The history takes it back in one step.
    EXPECT_EQ(wide.section("sheet", 2), Lines{});

    Session kanji;
    kanji.play("move 0 1\npaste 0123456789012345678猫\\n01234567890123456789x\nkey Enter\ndump sheet state\n", "",
               "/w20");
    EXPECT_EQ(kanji.section("sheet"), (Lines{"0123456789012345678", "01234567890123456789"}));
    EXPECT_EQ(statevalue(kanji, "clipCols"), "20");
}

TEST(PasteSession, ThePastedBlockFollowsThePointerAndIsTheClipboard) {
    Session s;
    int status = s.play(
        // Placed where the pointer went, with a click.
        "move 10 2\npaste AB\\nCD\nmove 30 5\nclick 30 5\n"
        // The menu's Paste places it again.
        "key Esc\nkey P\nmove 50 8\nkey Enter\nkey Esc\n"
        // Esc and a right click give it up, and the Sheet stays as it was.
        "paste zz\nkey Esc\npaste yy\nclick 5 5 right\n"
        // U takes back the last placement.
        "move 60 10\npaste EF\nkey Enter\nkey U\n"
        "dump sheet screen\n"
        // So does one step back in the history, and one forward brings it again.
        "move 60 12\npaste GH\\nIJ\nkey Enter\nkey CtrlZ\ndump sheet\nkey CtrlY\ndump sheet\n");
    EXPECT_EQ(status, 3) << s.err;
    const Lines placed{"", "", "", "", spaces(30) + "AB", spaces(30) + "CD", "", spaces(50) + "AB", spaces(50) + "CD"};
    EXPECT_EQ(s.section("sheet"), placed);
    EXPECT_TRUE(s.screenrow(0, 23).starts_with("  ドット"));
    EXPECT_EQ(s.section("sheet", 1), placed);
    Lines again = placed;
    again.insert(again.end(), {"", "", spaces(60) + "GH", spaces(60) + "IJ"});
    EXPECT_EQ(s.section("sheet", 2), again);
}

// Low on the screen a Block taller than the room left starts on the first
// row of the drawing area: on the title row the pointer would scroll the
// view up by itself, and the preview would not show.
TEST(PasteSession, ATallPasteLowOnTheScreenStartsOnTheFirstRow) {
    Session s;
    std::string tall, pasted;
    for (int line = 0; line < 51; line++) tall += "line" + std::to_string(line) + "\r\n";
    for (int row = 0; row < 30; row++) pasted += "row" + std::to_string(row) + "\\n";
    s.folder.write("tall.txt", tall);
    int status = s.play("key RollUp\nkey RollUp\nkey RollUp\nkey RollUp\nkey RollUp\nmove 10 21\npaste " + pasted +
                            "\nsleep 500\ndump screen state\n",
                        "", "tall.txt");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(statevalue(s, "topLineOffset"), "4") << "the view stays";
    EXPECT_EQ(s.screenrow(0, 1), "line5     row0");
    EXPECT_EQ(s.screenrow(0, 2), "line6     row1");
}

// Two clicks between two polls neither place nor give up a Block; the
// preview they leave is gone when the mode goes on.
TEST(PasteSession, TwoClicksAtOnceLeaveNoPreview) {
    Session s;
    int status = s.play("move 10 2\npaste ab\ndblclick 10 2\ndump screen sheet\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.screenrow(0, 2), "");
    EXPECT_EQ(s.section("sheet"), Lines{});
}

// Keys typed behind a paste while the editor was busy (here a drag) come
// after it: they are the placement's (Enter places it), never commands (the
// Ctrl+Z took back the drag).
TEST(PasteSession, KeysTypedBehindAPasteWhileBusyAreThePlacements) {
    Session s;
    int status = s.play("down 10 5\nkey x\npaste ab\nkey CtrlZ\nkey Enter\nup 10 5\ndump sheet state\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), (Lines{"", "", "", "", spaces(10) + "ab"}));
    EXPECT_EQ(statevalue(s, "historyPosition"), "2") << "the drag and the placement";
}

TEST(PasteSession, InLineModeAPasteIsABlockToo) {
    Session s;
    int status = s.play("key S\nmove 10 2\npaste ab\nkey Enter\ndump sheet screen\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), (Lines{"", spaces(10) + "ab"}));
    EXPECT_TRUE(s.screenrow(0, 23).starts_with("  ライン"));
    EXPECT_EQ(s.screenrow(0, 24), "始点を指定して下さい");
}

// Wherever else a paste arrives it runs no command: each script pastes
// letters that are commands there, then goes on as a user would.
TEST(PasteSession, APasteRunsNoCommandAnywhere) {
    struct Case {
        const char *name;
        const char *script;
        Lines sheet;
    } cases[] = {
        {"the end point of a line", "key S\nclick 5 3\npaste q\\n\nclick 8 3\n", {"", "", spaces(5) + "****"}},
        {"the command menu", "key Esc\npaste rmq\nkey Esc\nclick 4 2\n", {"", spaces(4) + "*"}},
        {"the question before quitting",
         "click 4 2\nkey Esc\nkey Q\npaste y\nkey N\nkey Esc\nclick 6 2\n",
         {"", spaces(4) + "* *"}},
        {"picking a rectangle", "click 4 2\nkey Esc\nkey C\npaste x\nkey Esc\nkey Esc\n", {"", spaces(4) + "*"}},
        {"placing a Block", "key D\npaste zz\nkey Enter\n", {"", "　Ｎ　", "　↑　", "－＋－", "　｜　"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        int status = s.play(std::string(c.script) + "dump sheet\n");
        EXPECT_EQ(status, 3) << s.err;
        Lines sheet = s.section("sheet");
        // The compass mark goes to column 40.
        if (std::string(c.name) == "placing a Block")
            for (std::string &line : sheet) line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
        EXPECT_EQ(sheet, c.sheet);
    }
}

// At a prompt a paste is typed, its line ends and other control characters
// left out, as a user would type it.
TEST(PasteSession, AtAPromptAPasteIsTyped) {
    Session text;
    int status = text.play("key C\npaste ab\\ncd\nkey Enter\nmove 10 2\nkey Enter\nkey Esc\ndump sheet\n");
    EXPECT_EQ(status, 3) << text.err;
    EXPECT_EQ(text.section("sheet"), (Lines{"", spaces(10) + "abcd"}));

    Session name;
    status = name.play("click 4 2\nkey Esc\nkey S\npaste x.txt\\n\nkey Enter\nkey Esc\n");
    EXPECT_EQ(status, 3) << name.err;
    EXPECT_EQ(name.folder.read("x.txt"), spaces(78) + "\r\n" + spaces(4) + "*" + spaces(73) + "\r\n");
}

}  // namespace
