// The terminal given back as it was: mouse reports that were on their way
// when the editor ended never reach whoever reads the terminal next (the
// shell), whether the editor ended on a click or on a key with a button down.
#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/tests/ptyeditor.h"

namespace terminal {
namespace {

using termtest::PtyEditor;

constexpr std::string_view MOUSE_OFF = "\x1b[?1006l";

class WayOut : public ::testing::Test {
protected:
    void SetUp() override {
        editor.answering = true;  // the way out waits for an answer
        editor.nextReader();      // held open before the editor ends, as the shell's is
        ASSERT_TRUE(editor.shows(63, 23, "Undo")) << "no first screen";
    }
    // A changed drawing, then the quit question open.
    void askToQuit() {
        editor.click(3, 3);
        ASSERT_TRUE(editor.shows(3, 3, "*"));
        editor.send("\x1b");
        ASSERT_TRUE(editor.eventually([&] { return column("Ｑ") >= 0 || column("Q") >= 0; }));
        editor.send("Q");
        ASSERT_TRUE(editor.eventually([&] { return column("Ｙ") >= 0; })) << "no quit question";
    }
    // The column of the first cell showing `glyph` on the rows of the menu.
    int column(const std::string &glyph) {
        for (int row = 21; row <= 23; row++)
            for (int c = 0; c < 80; c++)
                if (editor.screen->cell(c, row).text == glyph) return yesRow = row, c;
        return -1;
    }
    static std::string report(int button, int col, int row, char final) {
        return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) +
               final;
    }
    // The editor has ended with status 0 and what the shell then reads is
    // only what was typed after that.
    void expectNothingLeftForTheShell() {
        ASSERT_TRUE(editor.ended()) << "the editor did not end";
        EXPECT_TRUE(WIFEXITED(editor.status()) && WEXITSTATUS(editor.status()) == 0);
        EXPECT_EQ(editor.screen->mouseMode(), 0);
        editor.write("ls");
        EXPECT_EQ(editor.readAsNextReader(300), "ls");
    }

    PtyEditor editor;
    int yesRow = -1;
};

TEST_F(WayOut, TheReleaseOfTheQuitClickSentBeforeReportsWentOffIsDropped) {
    askToQuit();
    const int col = column("Ｙ");
    // The terminal sends the release before it has read the editor's way out,
    // as a user's click races the end.
    editor.beforeFeed = [&, sent = false](std::string_view bytes) mutable {
        if (sent || bytes.find(MOUSE_OFF) == std::string_view::npos) return;
        editor.write(report(0, col, yesRow, 'm'));
        sent = true;
    };
    editor.send(report(0, col, yesRow, 'M'));
    expectNothingLeftForTheShell();
}

TEST_F(WayOut, AButtonHeldThroughAQuitByKeyIsWaitedForAndItsReleaseDropped) {
    askToQuit();
    // The middle button means nothing to the editor; it is down as Y answers.
    editor.send(report(1, 40, 10, 'M'));
    editor.send("Y");
    editor.settle(100);
    editor.write(report(1, 40, 10, 'm'));
    expectNothingLeftForTheShell();
}

TEST_F(WayOut, AButtonNeverReleasedStillLetsTheEditorEnd) {
    askToQuit();
    editor.send(report(1, 40, 10, 'M'));
    editor.send("Y");
    expectNothingLeftForTheShell();
}

// The pointer is the terminal's cursor: its colour is set as the editor
// starts (in no cell's colour, so it shows on black and white cells alike),
// the colour it had asked first, and on the way out that colour is set again
// (for terminals that know no request for their own) before the terminal's
// own is asked back.
TEST(WayOutCursor, TheCursorsColourIsSetWhileTheEditorRunsAndGivenBack) {
    constexpr std::string_view ASK = "\x1b]12;?\x07", SET = "\x1b]12;rgb:ff/80/00\x07",
                               AS_IT_WAS = "\x1b]12;rgb:1234/5678/9abc\x07", OWN = "\x1b]112\x07";
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the terminal answers" : "no answer");
        PtyEditor editor;
        std::string sent;
        editor.beforeFeed = [&](std::string_view bytes) {
            if (answered && bytes.find(ASK) != std::string_view::npos) editor.write(AS_IT_WAS);
            sent += bytes;
        };
        ASSERT_TRUE(editor.shows(63, 23, "Undo")) << "no first screen";
        std::size_t set = sent.find(SET);
        ASSERT_NE(set, std::string::npos);
        EXPECT_LT(sent.find(ASK), set);
        EXPECT_EQ(sent.find(OWN), std::string::npos);
        EXPECT_LT(set, sent.find("Undo")) << "set before the first frame";
        editor.send("\x1b");
        editor.settle();
        editor.send("Q");
        ASSERT_TRUE(editor.ended());
        std::string wayOut = sent.substr(sent.rfind(SET) + SET.size());
        EXPECT_NE(wayOut.find(OWN), std::string::npos);
        EXPECT_EQ(wayOut.find(AS_IT_WAS) < wayOut.find(OWN), answered) << ::testing::PrintToString(wayOut);
    }
}

}  // namespace
}  // namespace terminal
