// Sessions of input that must not act: a typed key that stands for no command
// and clicks beside the answers of a question.
#include "tests/script/session.h"

namespace {

std::string times(int n, const std::string &line)
{
    std::string lines;
    for (int i = 0; i < n; i++)
        lines += line;
    return lines;
}

bool hasline(const std::string &out, const std::string &line) { return out.find("\n" + line + "\n") != std::string::npos; }

// The event of a drawing-area cell comes only from a click or Enter on that
// cell; the key byte FFh typed anywhere is no command, whatever the pointer
// cell is, in both modes and without a mouse.
TEST(StrayInput, TypedFFhIsNoCommand)
{
    struct Case {
        const char *name;
        std::string script, options;
    } cases[] = {
        {"after a click on the title row", "key 1\nclick 8 0\nkey 0xFF\n", ""},
        {"after a click on the message row at the view's end", "key 1\n" + times(40, "key RollUp\n") +
                                                                   "click 5 24\nkey 0xFF\n", ""},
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
TEST(StrayInput, AfterATypedFFhTheNextClickPlaces)
{
    Session s;
    int status = s.play("key 1\nclick 8 0\nkey 0xFF\nclick 3 2\ndump sheet\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), (Session::Lines{"", "   *"}));
}

}  // namespace
