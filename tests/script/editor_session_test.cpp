// Whole-editor sessions of dot mode, line mode and the command menu, played by
// tebra-script.
#include <algorithm>

#include "tests/script/session.h"

namespace {

using Lines = Session::Lines;

std::string spaces(int n) { return std::string(n, ' '); }

const std::string START_MESSAGE = "始点を指定して下さい";
const std::string END_MESSAGE = "終点を指定して下さい";
const std::string MENU_ITEMS = "│   R読込    S保存    M移動    Cｶｯﾄ     Pﾍﾟｰｽﾄ   Uｱﾝﾄﾞｩ   G文字    Q終了       │";
const std::string QUIT_QUESTION = "│ファイルが保存されてません。終了してよろしいですか。         Ｙes    Ｎo      │";

TEST(DotModeSession, PlacingAndDragging) {
    Session s;
    int status = s.play(
        // A drag of "■" from an even column paints even columns only, from an
        // odd one odd columns only.
        "key 0\n"
        "down 10 3\nmove 11 3\nmove 12 3\nmove 13 3\nmove 14 3\nup 14 3\n"
        "down 11 4\nmove 12 4\nmove 13 4\nmove 14 4\nmove 15 4\nup 15 4\n"
        // Width 78: "■" fits at 76, not at 77; "*" fits at 77, not at 78 or 79.
        "click 76 5\nclick 77 6\n"
        "key 1\n"
        "click 77 7\nclick 78 7\nclick 79 7\n"
        // Enter places at the cell the event reader was given, not where the
        // pointer moved since.
        "move 40 12\nkey 1\nmove 50 15\nkey Enter\n"
        "dump sheet\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), (Lines{"", "", spaces(10) + "■■■", spaces(11) + "■■■", spaces(76) + "■", "",
                                         spaces(77) + "*", "", "", "", "", spaces(40) + "*"}));
}

TEST(DotModeSession, HeldScrollArrowMovesOneLinePerRepeatInterval) {
    // The first step comes with the press; each 50 ms held brings one more.
    const std::pair<int, std::string> cases[] = {{0, "0"}, {50, "1"}, {100, "2"}, {200, "4"}, {49, "0"}};
    for (const auto &[ms, offset] : cases) {
        Session s;
        s.play("down 77 23\nsleep " + std::to_string(ms) + "\nup 77 23\ndump state\n");
        EXPECT_NE(s.out.find("topLineOffset " + offset + "\n"), std::string::npos) << ms << " ms\n" << s.out;
    }
}

TEST(DotModeSession, ScrollKeysInQuickSuccessionAreAllTaken) {
    Session s;
    s.play("key RollUp\nkey RollUp\nkey RollUp\nkey RollDown\ndump state\n");
    EXPECT_NE(s.out.find("topLineOffset 1\n"), std::string::npos) << s.out;
}

TEST(DotModeSession, KeyboardOnlyEnterPlacesAtTheTextCursor) {
    Session s;
    int status = s.play("key Right Right Up\nkey Enter\ndump sheet state\n", "--mouse=absent");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), (Lines{"", "", "", "", "", "", "", "", "", spaces(41) + "*"}));
}

// Without a mouse the console cursor is the pointer: whenever dot mode waits
// for a command it stands on the cell where Enter will place, also after the
// menu or a question wrote elsewhere.
TEST(DotModeSession, KeyboardOnlyTheCursorShowsWhereEnterPlaces) {
    const std::pair<const char *, std::string> cases[] = {
        {"at the start", ""},
        {"after the menu left with Esc", "key Esc\nkey Esc\n"},
        {"after the menu opened with E", "key E\nkey Esc\n"},
        {"after undo from the menu", "key Esc\nkey U\nkey Esc\n"},
        {"after No to the quit question", "key Enter\nkey Esc\nkey Q\nkey N\nkey Esc\n"},
        {"after a palette cell", "key 3\n"},
        {"after line mode and back", "key S\nkey S\n"},
    };
    for (const auto &[name, script] : cases) {
        SCOPED_TRACE(name);
        Session s;
        int status =
            s.play("key Right Right Down\n" + script + "dump state\nkey 1\nkey Enter\ndump sheet\n", "--mouse=absent");
        EXPECT_EQ(status, 3) << s.err;
        EXPECT_NE(s.out.find("\nconsole 41 12 shown\n"), std::string::npos) << s.out;
        EXPECT_EQ(s.section("sheet").at(11), spaces(41) + "*");
    }
}

TEST(DotModeSession, UndoAfterAPlacementOnlyRedraws) {
    Session s;
    int status = s.play(
        // A run in line mode, undone.
        "key S\nclick 2 3\nclick 9 3\nkey U\ndump sheet\n"
        // A run, then a placement in dot mode: the undo has nothing left.
        "click 2 5\nclick 9 5\nkey S\nclick 20 10\nkey U\ndump sheet\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet", 0), Lines{});
    EXPECT_EQ(s.section("sheet", 1), (Lines{"", "", "", "", "  ********", "", "", "", "", spaces(20) + "*"}));
}

TEST(DotModeSession, KeysWithoutACommandAreIgnoredWithoutARedraw) {
    Session s;
    int status = s.play("click 30 0\nkey * X Z !\nclick 20 24\nclick 60 23\ndump screen sheet\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.sent("ドット"), 1);  // the mode name was not shown again
    EXPECT_EQ(s.section("sheet"), Lines{});
    EXPECT_EQ(s.screenrow(0, 23).substr(0, 11), "  ドット");
}

// Two presses between two polls end the end-point phase with its preview on
// screen; whatever comes next, a new run or another mode, shows the Sheet as
// it is, not that preview.
// F pressed just after a palette cell was clicked, or with the pointer on
// the title row, starts on the drawing area's nearest row: resting on either
// scroll zone the view would scroll away by itself. The fill then goes where
// the click is.
TEST(DotModeSession, AFillStartedOffTheDrawingAreaKeepsTheView) {
    std::string tall;
    for (int line = 0; line < 51; line++) tall += ".\r\n";
    const struct {
        const char *start;
        const char *view;
    } cases[] = {
        {"click 20 23\n", "topLineOffset -1"},
        {"key RollUp\nkey RollUp\nkey RollUp\nkey RollUp\nkey RollUp\nmove 30 0\n", "topLineOffset 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        Session s;
        s.folder.write("tall.txt", tall);
        int status =
            s.play(std::string(c.start) + "key F\nsleep 1000\ndump state\nclick 0 1\ndump sheet\n", "", "tall.txt");
        EXPECT_EQ(status, 3) << s.err;
        const Lines state = s.section("state");
        EXPECT_NE(std::find(state.begin(), state.end(), c.view), state.end());
        const Lines sheet = s.section("sheet");
        EXPECT_EQ(sheet.size(), 51u);
        EXPECT_EQ(sheet.empty() ? "" : sheet.back(), "*");
    }
}

TEST(LineModeSession, AnUnfinishedPhaseLeavesNoPreviewBehind) {
    for (const char *next : {"click 10 10\nmove 12 10\n", "key s\n"}) {
        SCOPED_TRACE(next);
        Session s;
        int status = s.play(std::string("key s\nclick 2 3\nmove 8 3\ndblclick 5 3\ndump screen\n") + next +
                            "dump screen sheet\n");
        EXPECT_EQ(status, 3) << s.err;
        EXPECT_EQ(s.screenrow(0, 3), "  *******") << "the unfinished phase keeps its preview";
        EXPECT_EQ(s.screenrow(1, 3), "");
        EXPECT_EQ(s.section("sheet", 0), Lines{});
    }
}

TEST(LineModeSession, PreviewAndMessages) {
    Session s;
    int status = s.play("key s\ndump screen\n"                               // 0: line mode, start message
                        "click 2 3\ndump screen attr\n"                      // 1: the start cell previewed, end message
                        "move 8 3\ndump screen attr\n"                       // 2: the rubber band follows
                        "move 8 23\ndump screen attr\n"                      // 3: gone on the status row
                        "move 5 3\ndump screen attr\n"                       // 4: back from the start cell
                        "dblclick 5 3\nkey X D *\ndump screen attr sheet\n"  // 5: neither confirm nor cancel
                        "key Esc\ndump screen\n"                             // 6: redrawn, no menu, no message
                        "key Esc\ndump screen\n"                             // 7: the menu
                        "key Esc\ndump screen\n"                             // 8: back, start message
                        "key E\nkey Esc\ndump screen\n"                      // 9: back, no start message
                        "click 2 6\nmove 9 6\nkey Esc\ndump screen sheet\n"  // 10: a cancelled run
                        "click 3 23\ndump screen\n");                        // 11: dot mode
    EXPECT_EQ(status, 3) << s.err;

    EXPECT_EQ(s.screenrow(0, 23).substr(0, 11), "  ライン");
    EXPECT_EQ(s.screenrow(0, 24), START_MESSAGE);

    EXPECT_EQ(s.screenrow(1, 24), END_MESSAGE);
    EXPECT_EQ(s.screenrow(1, 3), "  *");
    EXPECT_EQ(s.section("attr", 0).at(3).substr(0, 10), "wwgwwwwwww");

    EXPECT_EQ(s.screenrow(2, 3), "  *******");
    EXPECT_EQ(s.section("attr", 1).at(3).substr(0, 10), "wwgggggggw");

    EXPECT_EQ(s.screenrow(3, 3), "");
    EXPECT_EQ(s.section("attr", 2).at(3).substr(0, 10), "wwwwwwwwww");

    EXPECT_EQ(s.screenrow(4, 3), "  ****");
    EXPECT_EQ(s.section("attr", 3).at(3).substr(0, 10), "wwggggwwww");

    // Two presses between two polls: the preview stays, nothing is drawn, and
    // keys that are no command leave it where it is.
    EXPECT_EQ(s.screenrow(5, 3), "  ****");
    EXPECT_EQ(s.section("attr", 4).at(3).substr(0, 10), "wwggggwwww");
    EXPECT_EQ(s.section("sheet", 0), Lines{});
    EXPECT_EQ(s.screenrow(5, 24), END_MESSAGE);

    // Esc after such a phase only redraws; the end message stays.
    EXPECT_EQ(s.screenrow(6, 3), "");
    EXPECT_EQ(s.screenrow(6, 22), "");
    EXPECT_EQ(s.screenrow(6, 24), END_MESSAGE);

    EXPECT_EQ(s.screenrow(7, 22), MENU_ITEMS);
    EXPECT_EQ(s.screenrow(8, 22), "");
    EXPECT_EQ(s.screenrow(8, 23).substr(0, 11), "  ライン");
    EXPECT_EQ(s.screenrow(8, 24), START_MESSAGE);

    EXPECT_EQ(s.screenrow(9, 23).substr(0, 11), "  ライン");
    EXPECT_EQ(s.screenrow(9, 24), "");

    EXPECT_EQ(s.screenrow(10, 6), "");
    EXPECT_EQ(s.screenrow(10, 24), START_MESSAGE);
    EXPECT_EQ(s.section("sheet", 1), Lines{});

    EXPECT_EQ(s.screenrow(11, 23).substr(0, 11), "  ドット");
    EXPECT_EQ(s.screenrow(11, 24), "");
}

// After a run is fixed or abandoned, the Sheet rows show the Sheet and nothing
// else: also when the end point arrives as a press at a new cell in the same
// poll as its move (a quick click, a terminal that reports drags but not plain
// motion), or the confirm comes from outside the drawing area.
TEST(LineModeSession, NoBandStaysAfterARun) {
    const std::pair<const char *, std::string> cases[] = {
        {"a click at a new cell", "click 6 9\n"},
        {"a press at a new cell, released later", "down 6 9\nup 6 9\n"},
        {"a click on the status row", "click 40 23\n"},
        {"a click on the title row", "click 12 0\n"},
        {"a click right of the Sheet", "click 79 5\n"},
        {"a right click at a new cell", "click 6 9 right\n"},
        {"a click back on the start cell", "click 2 5\n"},
    };
    for (const auto &[name, end] : cases) {
        SCOPED_TRACE(name);
        Session s;
        int status = s.play("key S\nclick 2 5\nmove 12 5\n" + end + "dump screen attr sheet\n");
        EXPECT_EQ(status, 3) << s.err;
        Lines sheet = s.section("sheet");
        sheet.resize(22);
        for (int row = 1; row <= 22; row++) {
            EXPECT_EQ(s.section("attr").at(row).substr(0, 78), std::string(78, 'w')) << "row " << row;
            EXPECT_EQ(s.screenrow(0, row).substr(0, sheet[row - 1].size()), sheet[row - 1]) << "row " << row;
            EXPECT_EQ(s.screenrow(0, row).find('*', sheet[row - 1].size()), std::string::npos) << "row " << row;
        }
    }
}

TEST(MenuSession, OpenedWithEscERightClickAndLeftWithEsc) {
    Session s;
    int status = s.play("key Esc\ndump screen\nkey Esc\ndump screen\n"
                        "key e\ndump screen\nkey Esc\n"
                        "click 30 10 right\ndump screen\nkey Esc\n"
                        // The q's typed ahead with the E are dropped before the menu reads (two,
                        // as the chooser's pointer read would take a single one anyway).
                        "burst Eqq\ndump screen\n"
                        // Keys that are no command: nothing happens, the bar is not redrawn.
                        "key X 7 1 *\ndump screen\n"
                        "key Esc\ndump screen\n");
    EXPECT_EQ(status, 3) << s.err;
    for (int dump : {0, 2, 3, 4, 5}) EXPECT_EQ(s.screenrow(dump, 22), MENU_ITEMS) << dump;
    EXPECT_EQ(s.screenrow(1, 22), "");
    EXPECT_EQ(s.screenrow(1, 23).substr(0, 11), "  ドット");
    EXPECT_EQ(s.sent("Uｱﾝﾄﾞｩ"), 4);  // drawn once on each opening
    EXPECT_EQ(s.screenrow(6, 22), "");
}

TEST(MenuSession, QuitWithoutChangesLeavesAtOnce) {
    Session s;
    EXPECT_EQ(s.play("key Esc\nkey q\ndump screen\n"), 0) << s.err;
    EXPECT_EQ(s.sent("終了してよろしいですか"), 0);
}

TEST(MenuSession, QuitWithChangesAsksUntilYesOrNo) {
    Session s;
    int status = s.play("click 10 5\nkey Esc\nkey Q\ndump screen\n"
                        // No keeps the menu open with the bar drawn again.
                        "key N\ndump screen\n"
                        // Esc does not cancel the question; Enter takes the highlighted Ｙes.
                        "key Q\nkey Esc\ndump screen\nkey Enter\n");
    EXPECT_EQ(status, 0) << s.err;
    EXPECT_EQ(s.screenrow(0, 22), QUIT_QUESTION);
    EXPECT_EQ(s.screenrow(1, 22), MENU_ITEMS);
    EXPECT_EQ(s.screenrow(2, 22), QUIT_QUESTION);
}

TEST(MenuSession, UndoFromTheMenuWithTheSelectionCarried) {
    Session s;
    int status = s.play("key S\nclick 2 3\nclick 6 3\nkey Esc\n"
                        // Five steps right reach U; Enter undoes and the highlight stays there.
                        "key Right Right Right Right Right\nkey Enter\ndump screen attr sheet\n"
                        "key Esc\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), Lines{});
    EXPECT_EQ(s.screenrow(0, 22), MENU_ITEMS);
    EXPECT_EQ(s.section("attr").at(22).substr(49, 9), "WWWWWWWWW");
    EXPECT_EQ(s.section("attr").at(22).substr(4, 9), "wwwwwwwww");
}

}  // namespace
