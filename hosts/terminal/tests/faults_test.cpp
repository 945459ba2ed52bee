// `tebra` on a pseudo-terminal under faults: window sizes changing in bursts,
// stops and continues, the terminal going away, and input no terminal should
// send. Through all of it the drawing stays whole, the terminal is repainted,
// and the editor neither dies nor spins.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "hosts/terminal/tests/ptyeditor.h"

namespace terminal {
namespace {

using termtest::PtyEditor;

class Faults : public ::testing::Test {
protected:
    void startEditor() {
        editor = std::make_unique<PtyEditor>();
        ASSERT_TRUE(editor->shows(63, 23, "Undo")) << "no first screen";
    }
    // Places the current character (`*` at start) with a click, and waits to see it.
    void mark(int col, int row) {
        editor->click(col, row);
        ASSERT_TRUE(editor->shows(col, row, "*")) << "no mark at " << col << ", " << row << "\n"
                                                  << editor->rows() << " state " << editor->state();
    }
    // Ends the editor with SIGTERM; the emergency file must hold `*` at each
    // marked cell (screen row r is Sheet line r - 1) and nothing else.
    void expectDrawingSaved(const std::vector<std::pair<int, int>> &marks) {
        ::kill(editor->pid(), SIGTERM);
        ASSERT_TRUE(editor->ended()) << "SIGTERM did not end the editor";
        EXPECT_TRUE(WIFEXITED(editor->status()) && WEXITSTATUS(editor->status()) == 1);
        std::string saved = editor->folder.read("tebra.save");
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = saved.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(saved.substr(at, end - at));
        int lastRow = 0, stars = 0;
        for (auto [col, row] : marks) {
            lastRow = std::max(lastRow, row);
            ASSERT_LT(std::size_t(row - 1), lines.size());
            EXPECT_EQ(lines[std::size_t(row - 1)].at(std::size_t(col)), '*') << "at " << col << ", " << row;
        }
        EXPECT_EQ(lines.size(), std::size_t(lastRow));
        for (const std::string &line : lines) {
            EXPECT_EQ(line.size(), 78u);
            stars += int(std::count(line.begin(), line.end(), '*'));
            EXPECT_EQ(line.find_first_not_of(" *"), std::string::npos) << line;
        }
        EXPECT_EQ(stars, int(marks.size()));
    }

    std::unique_ptr<PtyEditor> editor;
};

struct Mode {
    const char *name;
    std::function<void(PtyEditor &)> enter;
};

const Mode MODES[] = {
    {"dot mode", [](PtyEditor &) {}},
    {"line mode, rubber band up",
     [](PtyEditor &e) {
         e.send("S");
         e.click(20, 8);
         e.send("\x1b[<35;31;12M");  // the pointer moves with no button down
     }},
    {"the menu", [](PtyEditor &e) { e.send("\x1b"); }},
    {"the quit question", [](PtyEditor &e) { e.send("\x1b"), e.send("Q"); }},
};

// Sizes from a single cell to 1000 x 1000, some held a moment and some
// replaced at once, then the size the editor needs again: the terminal is
// repainted as it was, and the drawing is still there. One burst passes
// through sizes too small for the screen, one only through larger ones (the
// terminal may have dropped or moved what it showed either way).
TEST_F(Faults, WindowSizeBurstsInEveryModeEndInAWholeScreen) {
    const std::vector<std::pair<int, int>> bursts[] = {
        {{1, 1}, {1000, 1000}, {2, 1}, {1, 1000}, {1000, 1}, {79, 25}, {80, 24}, {1, 1}, {500, 3}, {40, 12}},
        {{1000, 1000}, {81, 26}, {80, 1000}, {1000, 25}, {120, 40}},
    };
    for (const Mode &mode : MODES) {
        for (const auto &sizes : bursts) {
            SCOPED_TRACE(mode.name + std::string(", ") + std::to_string(sizes.size()) + " sizes");
            startEditor();
            mark(5, 5);
            mode.enter(*editor);
            editor->settle();
            std::string before = editor->rows();
            for (int round = 0; round < 3; round++)
                for (auto [cols, rows] : sizes) {
                    editor->resize(cols, rows);
                    if (round == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    editor->pump();
                }
            // The screen starts empty before the last change, so only a repaint that
            // follows it can fill it.
            editor->freshScreen();
            editor->resize(80, 25);
            EXPECT_TRUE(editor->eventually([&] { return editor->rows() == before; })) << "wanted\n"
                                                                                      << before << "shown\n"
                                                                                      << editor->rows();
            EXPECT_NE(editor->state(), 'Z') << "the editor ended";
            expectDrawingSaved({{5, 5}});
        }
    }
}

// Stops and continues, with drawing between them and in quick succession:
// after each continue the whole screen is there again, and the editor runs on.
TEST_F(Faults, StopContinueCyclesRepaintAndKeepTheDrawing) {
    startEditor();
    std::vector<std::pair<int, int>> marks;
    for (int cycle = 0; cycle < 5; cycle++) {
        marks.emplace_back(10 + cycle * 3, 4 + cycle);
        mark(marks.back().first, marks.back().second);
        editor->settle();
        std::string before = editor->rows();
        ::kill(editor->pid(), SIGTSTP);
        ASSERT_TRUE(editor->eventually([&] { return editor->state() == 'T'; })) << "no stop";
        editor->freshScreen();
        ::kill(editor->pid(), SIGCONT);
        EXPECT_TRUE(editor->eventually([&] { return editor->rows() == before; })) << "cycle " << cycle << ": wanted\n"
                                                                                  << before << "shown\n"
                                                                                  << editor->rows();
    }
    // Quick cycles in the order a shell and a user make them: a job is
    // continued once it has stopped, and stopped again once it shows itself.
    for (int i = 0; i < 20; i++) {
        ::kill(editor->pid(), SIGTSTP);
        ASSERT_TRUE(editor->eventually([&] { return editor->state() == 'T'; })) << "no stop in quick cycle " << i;
        editor->freshScreen();
        ::kill(editor->pid(), SIGCONT);
        ASSERT_TRUE(editor->shows(63, 23, "Undo")) << "no repaint in quick cycle " << i;
    }
    marks.emplace_back(40, 15);
    mark(40, 15);
    EXPECT_NE(editor->state(), 'T');
    expectDrawingSaved(marks);
}

// Stops and continues sent back to back, as a storm: every stop is answered
// by its continue, so the editor must not be left stopped, whatever it was
// doing when each came (with window changes among them too).
TEST_F(Faults, AStormOfStopsAndContinuesLeavesTheEditorRunning) {
    startEditor();
    mark(5, 5);
    for (int storm = 0; storm < 24; storm++) {
        const int pairs = storm % 3 == 2 ? 100 : 10;
        for (int i = 0; i < pairs; i++) {
            ::kill(editor->pid(), SIGTSTP);
            ::kill(editor->pid(), SIGCONT);
            if (storm % 3 == 2) ::kill(editor->pid(), SIGWINCH);
        }
        // Once the screen has stopped changing every signal has been looked
        // at: a stop left over would have been made by then.
        editor->settle();
        ASSERT_NE(editor->state(), 'T') << "left stopped by storm " << storm;
    }
    expectDrawingSaved({{5, 5}});
}

// The terminal's other end closes (its window is gone): the editor ends soon,
// with the drawing in the emergency file, and without burning the CPU.
TEST_F(Faults, TheTerminalGoingAwayLosesNothingAndDoesNotSpin) {
    startEditor();
    mark(3, 2);
    mark(70, 20);
    editor->closeTerminal();
    ASSERT_TRUE(editor->ended(3000)) << "still running without a terminal";
    EXPECT_LT(editor->cpuMs(), 1000) << "CPU time of the whole run";
    std::string saved = editor->folder.read("tebra.save");
    ASSERT_EQ(saved.size(), 20u * 80u);
    EXPECT_EQ(saved[1 * 80 + 3], '*');
    EXPECT_EQ(saved[19 * 80 + 70], '*');
}

// Bytes no terminal should send, or sends only when broken: the editor reads
// past each of them, the drawing holds only what the real clicks made, and
// the next click still works.
TEST_F(Faults, AdversarialInputIsReadWithoutHarm) {
    const std::string cases[] = {
        "\x1b[",  // broken off
        "\x1b[<0;5",
        "\x1b[<0;5;",
        "\x1b[" + std::string(5000, '9') + "M",  // overlong
        "\x1b[<0;" + std::string(4000, '1') + ";3M",
        "\x1b[<0;99999999;99999999M\x1b[<0;99999999;99999999m",  // far off the screen
        "\x1b[<0;2147483648;2147483648M\x1b[<0;2147483648;2147483648m",
        "\x1b[<0;-3;-4M\x1b[<0;-3;-4m",  // negative
        "\x1b[<0;0;0M\x1b[<0;0;0m",
        "\x1b[<99999;5;5M",
        std::string("\x1b[M\x01\x01\x01", 6),  // X10 below the first cell
        "\x1b[M\xff\xff\xff",
        "\xff\xfe\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe3\x81",  // invalid UTF-8
        std::string(64, '\0'),                                   // NUL bytes
        "\x1b]0;title without an end",
        "\x1bP" + std::string(2000, 'q'),
        // A 1 MB paste: in dot mode a Block of one row that follows the
        // pointer, given up with Esc.
        "\x1b[200~" + std::string(1 << 20, 'x') + "\x1b[201~\x1b",
        "\x1b[200~\x1b[201~",
    };
    startEditor();
    mark(2, 2);
    for (const std::string &bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        editor->send(bytes);
        editor->settle(200);  // quiet resolves a sequence left open
        ASSERT_NE(editor->state(), 'Z') << "the editor ended";
    }
    mark(6, 6);
    expectDrawingSaved({{2, 2}, {6, 6}});
}

}  // namespace
}  // namespace terminal
