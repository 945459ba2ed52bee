// `tebra` as terminals other than xterm take it: GNU screen, which may
// ignore the alternate screen.
#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/tests/ptyeditor.h"

namespace terminal {
namespace {

using termtest::PtyEditor;
using termtest::VtermScreen;

// Quitting under GNU screen with the alternate screen ignored leaves no trace
// of the picture for the shell to write over; elsewhere the alternate screen
// takes it away and what was on the screen before comes back untouched.
TEST(TerminalKinds, QuittingLeavesNoPictureBehindWhereTheAlternateScreenIsIgnored) {
    const struct {
        const char *term;
        bool alternateScreen;
    } cases[] = {{"screen", false}, {"screen.xterm-256color", false}, {"xterm-256color", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.term);
        PtyEditor editor(c.term);
        editor.screen = std::make_unique<VtermScreen>(80, 25, c.alternateScreen);
        editor.screen->feed("shell line before\r\n");
        ASSERT_TRUE(editor.shows(63, 23, "Undo")) << "no first screen";
        editor.send("\x1b");
        ASSERT_TRUE(editor.eventually([&] { return editor.rows().find('Q') != std::string::npos; }));
        editor.send("Q");
        ASSERT_TRUE(editor.ended());
        EXPECT_EQ(editor.status(), 0);
        editor.pump();
        std::string left = editor.rows();
        if (c.alternateScreen) {
            EXPECT_EQ(editor.screen->row(0, 0, 17), "shell line before");
            EXPECT_EQ(left.find("Undo"), std::string::npos);
        } else {
            EXPECT_EQ(left.find_first_not_of(" \n"), std::string::npos) << left;
            EXPECT_TRUE(editor.screen->cell(0, 0).bg == -1) << "cleared in the terminal's own colours";
        }
    }
}

}  // namespace
}  // namespace terminal
