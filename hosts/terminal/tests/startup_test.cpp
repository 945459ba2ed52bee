// `tebra` started from a shell: what the load of the file named on its
// command line found reaches the editor's message row, and after every way the
// editor ends, the shell's prompt starts a line of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "hosts/terminal/tests/ptyeditor.h"
#include "hosts/terminal/tests/tmuxsession.h"

namespace terminal {
namespace {

using termtest::PtyEditor;
using termtest::TmuxSession;

// The text of a screen row, the graphics frames' edges below the status row
// (drawn in blank cells) read as the blanks they are in the text plane.
std::string textof(const std::string &row) {
    const std::string edge = "▔";
    std::string text;
    for (std::size_t at = 0; at < row.size();) {
        const bool isEdge = row.compare(at, edge.size(), edge) == 0;
        text += isEdge ? ' ' : row[at];
        at += isEdge ? edge.size() : 1;
    }
    return text;
}

TEST(StartUpOnPty, WhatTheLoadFoundShowsOnTheMessageRowAndNotOnTheNormalScreen) {
    std::string tooBig;
    for (int line = 0; line < 52; line++) tooBig += "x\r\n";
    const struct {
        std::vector<std::string> args;
        std::string contents;  // of f.txt; none when empty
        std::string message;
    } cases[] = {
        {{"missing.txt"}, "", "ファイルがロードできません！"},
        {{"f.txt"}, tooBig, "入力したファイルが大きすぎます"},
        {{"f.txt"}, "日本語のテキスト\n", "UTF-8のファイルのようです。--utf8 で読み込んで下さい"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::pair<std::string, std::string>> files;
        if (!c.contents.empty()) files.emplace_back("f.txt", c.contents);
        PtyEditor editor("xterm-256color", c.args, files);
        ASSERT_TRUE(editor.shows(63, 23, "Undo")) << "no first screen";
        EXPECT_TRUE(editor.eventually([&] { return textof(editor.screen->row(24)).starts_with(c.message); }))
            << editor.rows();
        EXPECT_EQ(editor.screen->cell(0, 24).fg, 1) << "in red";
        editor.send("\x1b");
        ASSERT_TRUE(editor.eventually([&] { return editor.rows().find("Q終了") != std::string::npos; }));
        editor.send("Q");
        ASSERT_TRUE(editor.ended());
        editor.pump();
        EXPECT_FALSE(editor.screen->altScreen());
        EXPECT_EQ(editor.rows().find(c.message), std::string::npos) << "left on the normal screen:\n" << editor.rows();
    }
}

// The editor's process, the child of the shell the session started.
int editorpid(TmuxSession &session) {
    std::ifstream children("/proc/" + std::to_string(session.pid()) + "/task/" + std::to_string(session.pid()) +
                           "/children");
    int pid = 0;
    children >> pid;
    return pid;
}

TEST(PromptAfterExit, EveryEndLeavesTheShellsPromptOnALineOfItsOwn) {
    const std::string bin = termtest::shellquoted(TEBRA_BIN);
    const struct {
        const char *what;
        std::string command;  // run by the shell, then the prompt
        std::string env;
        std::function<void(TmuxSession &)> end;  // what the user does; nothing when empty
    } cases[] = {
        {"--version", bin + " --version", "", {}},
        {"--help", bin + " --help", "", {}},
        {"an option error", bin + " /w81", "", {}},
        {"an unknown option", bin + " --colours", "", {}},
        {"no terminal", bin + " missing.txt </dev/null", "", {}},
        {"no terminal type", bin, "TERM=dumb", {}},
        {"quit after a load that failed", bin + " missing.txt", "",
         [](TmuxSession &s) {
             ASSERT_TRUE(s.shows("Undo"));
             s.keys("Escape");
             ASSERT_TRUE(s.shows("Q終了"));
             s.keys("Q");
         }},
        {"a signal with an unsaved drawing", bin, "",
         [](TmuxSession &s) {
             ASSERT_TRUE(s.shows("Undo"));
             s.bytes("\x1b[<0;8;4M\x1b[<0;8;4m");
             ASSERT_TRUE(termtest::eventually([&] { return s.row(3).find('*') != std::string::npos; }));
             ::kill(editorpid(s), SIGTERM);
         }},
        {"q while the window is too small", bin, "",
         [](TmuxSession &s) {
             ASSERT_TRUE(s.shows("Undo"));
             s.resize(60, 20);
             ASSERT_TRUE(s.shows("q"));
             s.keys("q");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TmuxSession session("prompt");
        session.start("sh", "-c " + termtest::shellquoted(c.command + "; printf 'PROMPT>'"), c.env);
        if (c.end) c.end(session);
        ASSERT_TRUE(session.ended());
        ASSERT_TRUE(session.shows("PROMPT>"));
        for (const std::string &row : session.screen()) {
            if (row.find("PROMPT>") == std::string::npos) continue;
            EXPECT_TRUE(row.starts_with("PROMPT>")) << row;
        }
    }
}

}  // namespace
}  // namespace terminal
