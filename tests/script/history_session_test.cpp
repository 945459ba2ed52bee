// Whole-editor sessions of the deep history: Ctrl+Z and Ctrl+Y over every kind
// of step, the view, the bell, and the saved drawing. Played by tebra-script.
#include "tests/script/session.h"

namespace {

using Lines = Session::Lines;

std::string spaces(int n) { return std::string(n, ' '); }

const std::string QUIT_QUESTION = "ファイルが保存されてません。終了してよろしいですか。";

// The value of a state field in the `index`-th state dump.
std::string field(const Session &s, const std::string &name, int index = 0) {
    for (const std::string &line : s.section("state", index))
        if (line.starts_with(name + " ")) return line.substr(name.size() + 1);
    ADD_FAILURE() << "no field " << name;
    return "";
}

// Each action is one step; after each the Sheet is dumped. Ctrl+Z then gives
// back every earlier Sheet in turn down to the empty one, Ctrl+Y every later
// one up to the last, and past either end the bell rings and nothing changes.
TEST(HistorySession, EveryKindOfChangeIsOneStepUndoneAndRedoneExactly) {
    const std::pair<const char *, const char *> steps[] = {
        {"a dot placement", "click 2 3\n"},
        {"a drag of painting", "down 10 3\nmove 11 3\nmove 12 3\nmove 13 4\nmove 14 4\nup 14 4\n"},
        {"a line run", "key S\nclick 2 6\nclick 20 8\nkey S\n"},
        {"a cut", "key Esc\nkey C\nclick 10 3\nclick 12 3\nkey Esc\n"},
        {"a paste", "key Esc\nkey P\nclick 30 10\nkey Esc\n"},
        {"a move", "key Esc\nkey M\nclick 2 6\nclick 6 7\nclick 40 15\nkey Esc\n"},
        {"a text placement", "key C\ntype ab漢\nkey Enter\nclick 50 18\nkey Enter\n"},
        {"the compass mark", "key D\nclick 60 2\n"},
        {"a U", "key U\n"},
    };
    const int n = static_cast<int>(std::size(steps));
    std::string script;
    for (const auto &step : steps) script += std::string(step.second) + "dump sheet\n";
    for (int i = 0; i <= n; i++) script += "key CtrlZ\ndump sheet\n";
    script += "dump state\n";
    for (int i = 0; i <= n; i++) script += "key CtrlY\ndump sheet\n";
    script += "dump state\n";

    Session s;
    ASSERT_EQ(s.play(script), 3) << s.err;
    std::vector<Lines> states{Lines{}};
    for (int i = 0; i < n; i++) {
        states.push_back(s.section("sheet", i));
        EXPECT_NE(states[i + 1], states[i]) << steps[i].first << " changed nothing";
    }
    EXPECT_EQ(states[n], states[n - 2]) << "U takes the mark back";
    for (int i = 0; i <= n; i++)
        EXPECT_EQ(s.section("sheet", n + i), states[std::max(n - 1 - i, 0)]) << "Ctrl+Z number " << i + 1;
    for (int i = 0; i <= n; i++)
        EXPECT_EQ(s.section("sheet", 2 * n + 1 + i), states[std::min(i + 1, n)]) << "Ctrl+Y number " << i + 1;
    EXPECT_EQ(field(s, "historySteps", 0), std::to_string(n));
    EXPECT_EQ(field(s, "historyPosition", 0), "0");
    EXPECT_EQ(field(s, "modified", 0), "0") << "back at the drawing of the start";
    EXPECT_EQ(field(s, "historyPosition", 1), std::to_string(n));
    EXPECT_EQ(field(s, "modified", 1), "1");
    EXPECT_EQ(s.sent("\x07"), 2) << "one bell at each end";
}

TEST(HistorySession, LineModeUndoesAndRedoesToo) {
    Session s;
    ASSERT_EQ(s.play("key S\nclick 2 3\nclick 9 3\nclick 2 5\nclick 2 9\nkey CtrlZ\ndump sheet\n"
                     "key CtrlZ\ndump sheet\nkey CtrlY\ndump sheet state\n"),
              3)
        << s.err;
    EXPECT_EQ(s.section("sheet", 0), (Lines{"", "", "  ********"}));
    EXPECT_EQ(s.section("sheet", 1), Lines{});
    EXPECT_EQ(s.section("sheet", 2), (Lines{"", "", "  ********"}));
    EXPECT_EQ(field(s, "historySteps"), "2");
    EXPECT_EQ(field(s, "historyPosition"), "1");
}

// Enter held at one cell repeats the placement, which changes nothing after the
// first: one step, as a drag is.
TEST(HistorySession, AHeldEnterIsOneStep) {
    Session s;
    ASSERT_EQ(s.play("key Right Right\nkey Enter Enter Enter Enter Enter\nkey Down\nkey Enter\ndump state\n"
                     "key CtrlZ\nkey CtrlZ\ndump sheet state\n",
                     "--mouse=absent"),
              3)
        << s.err;
    EXPECT_EQ(field(s, "historySteps", 0), "2");
    EXPECT_EQ(s.section("sheet"), Lines{});
    EXPECT_EQ(field(s, "modified", 1), "0");
}

// U puts back the lines of its snapshot even where Ctrl+Z has since lowered the
// extent: the extent reaches them again, so a save keeps them.
TEST(HistorySession, WhatUPutsBackBeyondTheExtentIsSaved) {
    Session s;
    ASSERT_EQ(s.play("click 5 3\nkey Esc\nkey C\nclick 2 2\nclick 8 4\nkey Esc\nkey CtrlZ\nkey CtrlZ\ndump state\n"
                     "key U\ndump sheet state\nkey Esc\nkey S\ntype pic.txt\nkey Enter\nkey Esc\n"),
              3)
        << s.err;
    EXPECT_EQ(field(s, "sheetUsedLines", 0), "0");
    EXPECT_EQ(s.section("sheet"), (Lines{"", "", "     *"}));
    EXPECT_EQ(field(s, "sheetUsedLines", 1), "3");
    EXPECT_EQ(field(s, "sheetHighOffset", 1), std::to_string(2 * 78 + 5));
    EXPECT_EQ(s.folder.read("pic.txt"), spaces(78) + "\r\n" + spaces(78) + "\r\n     *" + spaces(72) + "\r\n");
}

// The view stays while the first changed line is shown; otherwise it moves
// just far enough: that line onto the top row from above, onto the bottom row
// from below. The cursor stays where it was.
TEST(HistorySession, TheViewMovesOnlyAsFarAsTheFirstChangedLine) {
    std::string rollup, rolldown;
    for (int i = 0; i < 20; i++) rollup += "key RollUp\n";
    for (int i = 0; i < 25; i++) rolldown += "key RollDown\n";
    Session s;
    ASSERT_EQ(s.play("click 8 3\nclick 4 3\n" + rollup +
                     "move 30 12\nkey CtrlZ\ndump screen state\n" +  // line 2, from below
                     "key CtrlY\ndump state\n" +                     // shown: no move
                     rollup + "click 9 22\nclick 5 22\n" + rolldown +
                     "key CtrlZ\ndump screen state\n"),  // line 43, from above
              3)
        << s.err;
    EXPECT_EQ(field(s, "topLineOffset", 0), "1");
    EXPECT_EQ(s.screenrow(0, 1), spaces(8) + "*") << "line 2 on the top row, its dot at 4 undone";
    EXPECT_EQ(field(s, "cursorCol", 0), "30");
    EXPECT_EQ(field(s, "topLineOffset", 1), "1");
    EXPECT_EQ(field(s, "topLineOffset", 2), std::to_string(43 - 22));
    EXPECT_EQ(s.section("screen", 1).at(22), spaces(9) + "*") << "line 43 on the bottom row";
}

// Ctrl+Z back to the saved drawing makes it unchanged again, so Quit asks
// nothing; Ctrl+Y away from it makes it changed again.
TEST(HistorySession, TheSavedDrawingIsKnownByItsPosition) {
    Session s;
    ASSERT_EQ(s.play("click 2 3\nkey Esc\nkey S\ntype pic.txt\nkey Enter\nkey Esc\n"
                     "click 4 3\nclick 6 3\ndump state\n"
                     "key CtrlZ\nkey CtrlZ\ndump state\n"
                     "key CtrlZ\ndump state\nkey CtrlY\nkey CtrlY\ndump state\n"
                     "key CtrlZ\nkey Esc\nkey Q\n"),
              0)
        << s.err;
    EXPECT_EQ(field(s, "modified", 0), "1");
    EXPECT_EQ(field(s, "savedPosition", 0), "1");
    EXPECT_EQ(field(s, "modified", 1), "0");
    EXPECT_EQ(field(s, "modified", 2), "1") << "before the saved drawing";
    EXPECT_EQ(field(s, "modified", 3), "1") << "after it";
    EXPECT_EQ(s.sent(QUIT_QUESTION), 0) << "quit at the saved drawing asks nothing";
    EXPECT_EQ(s.folder.read("pic.txt"), spaces(78) + "\r\n" + spaces(78) + "\r\n  *" + spaces(75) + "\r\n");
}

// A load starts a new history: nothing of the drawing before can be undone
// into the loaded one. A new change after undos drops what could be redone.
TEST(HistorySession, ALoadStartsANewHistoryAndANewChangeDropsTheRedoSteps) {
    Session s;
    s.folder.write("pic.txt", "hello\r\n");
    ASSERT_EQ(s.play("click 2 3\nclick 4 3\nkey CtrlZ\nclick 8 8\nkey CtrlY\ndump sheet state\n"
                     "key Esc\nkey R\nkey Y\ntype pic.txt\nkey Enter\nkey Esc\nkey CtrlZ\ndump sheet state\n"),
              3)
        << s.err;
    EXPECT_EQ(s.section("sheet", 0), (Lines{"", "", "  *", "", "", "", "", spaces(8) + "*"}));
    EXPECT_EQ(field(s, "historySteps", 0), "2");
    EXPECT_EQ(s.section("sheet", 1), Lines{"hello"});
    EXPECT_EQ(field(s, "historySteps", 1), "0");
    EXPECT_EQ(field(s, "modified", 1), "0");
    EXPECT_EQ(s.sent("\x07"), 2) << "the redo dropped, the undo after the load";
}

}  // namespace
