// Sessions of input that must not act: a typed key that stands for no command
// and clicks beside the answers of a question.
#include "tests/script/session.h"

namespace {

std::string times(int n, const std::string &line) {
    std::string lines;
    for (int i = 0; i < n; i++) lines += line;
    return lines;
}

bool hasline(const std::string &out, const std::string &line) {
    return out.find("\n" + line + "\n") != std::string::npos;
}

// The event of a drawing-area cell comes only from a click or Enter on that
// cell; the key byte FFh typed anywhere is no command, whatever the pointer
// cell is, in both modes and without a mouse.
TEST(StrayInput, TypedFFhIsNoCommand) {
    struct Case {
        const char *name;
        std::string script, options;
    } cases[] = {
        {"after a click on the title row", "key 1\nclick 8 0\nkey 0xFF\n", ""},
        {"after a click on the message row at the view's end",
         "key 1\n" + times(40, "key RollUp\n") + "click 5 24\nkey 0xFF\n", ""},
        {"keyboard only, cursor below the last row", "key 1\n" + times(14, "key Down\n") + "key 0xFF\n",
         "--mouse=absent"},
        {"line mode, then a run ending in the drawing area", "key 1\nkey S\nclick 5 0\nkey 0xFF\nclick 20 20\n", ""},
        {"a lone FFh", "key 1\nkey 0xFF\nkey 0xFF\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        int status = s.play(c.script + "dump sheet state\n", c.options);
        EXPECT_EQ(status, 3) << s.err;
        EXPECT_EQ(s.err.find("logical error"), std::string::npos) << s.err;
        EXPECT_EQ(s.section("sheet"), Session::Lines{});
        EXPECT_TRUE(hasline(s.out, "sheetUsedLines 0")) << s.out;
        EXPECT_TRUE(hasline(s.out, "sheetHighOffset 0")) << s.out;
        EXPECT_TRUE(hasline(s.out, "modified 0")) << s.out;
    }
}

// After the FFh the editor goes on as before: the next click places.
TEST(StrayInput, AfterATypedFFhTheNextClickPlaces) {
    Session s;
    int status = s.play("key 1\nclick 8 0\nkey 0xFF\nclick 3 2\ndump sheet\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), (Session::Lines{"", "   *"}));
}

// In the quit question with unsaved changes a left click answers only on the
// cells of Ｙes (62..67) or Ｎo (70..75) of row 22; anywhere else it does
// nothing and the question stays. Enter, Y and N answer as before.
TEST(StrayInput, AQuestionIsAnsweredOnlyByAClickOnAnAnswer) {
    const std::string ASKED = "終了してよろしいですか", MENU = "Q終了";
    struct Case {
        const char *name;
        std::string ask, answer;
        int status;         // 0 quit, 3 still running
        std::string row22;  // what row 22 then shows
    } cases[] = {
        {"a click on the Sheet", "key Q\n", "click 10 5\n", 3, ASKED},
        {"a click between the answers", "key Q\n", "click 68 22\n", 3, ASKED},
        {"a click left of Ｙes", "key Q\n", "click 61 22\n", 3, ASKED},
        {"a click right of Ｎo", "key Q\n", "click 76 22\n", 3, ASKED},
        {"a click on the status row", "key Q\n", "click 64 23\n", 3, ASKED},
        {"a click on the question's text", "key Q\n", "click 20 22\n", 3, ASKED},
        {"a click on Ｎo", "key Q\n", "click 75 22\n", 3, MENU},
        {"a click on Ｙes", "key Q\n", "click 62 22\n", 0, ""},
        {"a stray click, then Enter", "key Q\n", "click 10 5\nkey Enter\n", 0, ""},
        {"a stray click, then N", "key Q\n", "click 30 10\nkey N\n", 3, MENU},
        // The question begins with the pointer on Ｎo, where the menu's Q item
        // was clicked, and Ｙes highlighted: the click on Ｎo answers no.
        {"a click on Ｎo where the question began", "click 72 22\n", "click 72 22\n", 3, MENU},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        int status = s.play("click 3 3\nkey Esc\n" + c.ask + c.answer + "dump screen sheet\n");
        EXPECT_EQ(status, c.status) << s.err;
        if (c.status == 3) {
            EXPECT_NE(s.screenrow(0, 22).find(c.row22), std::string::npos) << s.screenrow(0, 22);
            EXPECT_EQ(s.section("sheet"), (Session::Lines{"", "", "   *"}));
        }
    }
}

}  // namespace
