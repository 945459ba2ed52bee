// Bracketed pastes sent to `tebra` on a pseudo-terminal, its screen played
// into libvterm: what the terminal host hands the machine, and what the
// editor makes of it in each mode.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "hosts/terminal/tests/ptyeditor.h"

namespace terminal {
namespace {

using termtest::PtyEditor;

std::string bracketed(const std::string &text) { return "\x1b[200~" + text + "\x1b[201~"; }
// The pointer moves to the cell with no button down.
std::string hover(int col, int row) {
    return "\x1b[<35;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
}

class Paste : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_unique<PtyEditor>();
        ASSERT_TRUE(editor->shows(63, 23, "Undo")) << "no first screen";
    }
    // A paste with the pointer at (col, row), placed with Enter.
    void pasteAt(int col, int row, const std::string &text) {
        editor->send(hover(col, row));
        editor->settle();
        editor->send(bracketed(text));
        ASSERT_TRUE(editor->eventually([&] {
            return editor->rows().find("位置を指定して下さい") != std::string::npos;
        })) << "no Block follows the pointer\n"
            << editor->rows();
        editor->send("\r");
        editor->settle();
    }
    bool showsText(const std::string &text) {
        return editor->eventually([&] { return editor->rows().find(text) != std::string::npos; });
    }
    // The Sheet's lines as the emergency file holds them (Shift-JIS),
    // trailing spaces dropped.
    std::vector<std::string> savedLines() {
        ::kill(editor->pid(), SIGTERM);
        EXPECT_TRUE(editor->ended());
        std::string saved = editor->folder.read("tebra.save");
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = saved.find("\r\n", at)) != std::string::npos; at = end + 2) {
            std::string line = saved.substr(at, end - at);
            lines.push_back(line.erase(line.find_last_not_of(' ') + 1));
        }
        return lines;
    }

    std::unique_ptr<PtyEditor> editor;
};

std::string spaces(int n) { return std::string(std::size_t(n), ' '); }

TEST_F(Paste, LinesOfEveryEndTabsAndCharactersOfEveryKindBecomeBlocks) {
    pasteAt(10, 2, "ab\r\ncd");              // CR LF
    pasteAt(20, 2, "ef\ngh");                // LF
    pasteAt(30, 2, "ij\rkl");                // CR
    pasteAt(10, 5, "a\tb");                  // a tab to column 8 of the Block
    pasteAt(10, 6, "猫ｱ\xf0\x9f\x98\x80z");  // double-byte, half-width, one Shift-JIS lacks
    EXPECT_TRUE(editor->shows(10, 2, "ab")) << editor->rows();
    EXPECT_TRUE(editor->shows(20, 3, "gh"));
    EXPECT_EQ(savedLines(), (std::vector<std::string>{
                                "",
                                spaces(10) + "ab" + spaces(8) + "ef" + spaces(8) + "ij",
                                spaces(10) + "cd" + spaces(8) + "gh" + spaces(8) + "kl",
                                "",
                                spaces(10) + "a       b",
                                spaces(10) + "\x94\x4c\xb1\x81\xacz",
                            }));
}

// Cut to the Sheet: 78 columns of each line, its 51 lines.
TEST_F(Paste, APasteWiderAndTallerThanTheSheetIsCutToIt) {
    std::string row;
    for (int col = 0; col < 100; col++) row += char('0' + col % 10);
    std::string text;
    for (int line = 0; line < 60; line++) text += row + "\r\n";
    pasteAt(0, 1, text);
    EXPECT_TRUE(editor->shows(0, 22, row.substr(0, 78))) << editor->rows();
    EXPECT_EQ(savedLines(), std::vector<std::string>(51, row.substr(0, 78)));
}

// A paste in line mode is a Block; in the menu and its quit question it runs
// nothing (a paste of "q" would otherwise quit, "y" leave the drawing); at
// the text prompt it is typed.
TEST_F(Paste, InEveryModeAPasteIsNoCommand) {
    editor->send("S");
    ASSERT_TRUE(showsText("ライン"));
    pasteAt(10, 2, "LM");
    EXPECT_TRUE(showsText("ライン")) << "line mode goes on";
    editor->send("\x1b");  // the menu
    editor->settle();
    editor->send(bracketed("q"));
    editor->settle();
    editor->send("Q");  // the question: the drawing is unsaved
    ASSERT_TRUE(showsText("Ｙes"));
    editor->send(bracketed("y"));
    editor->settle();
    EXPECT_NE(editor->state(), 'Z') << "the paste answered the question";
    editor->send("N");
    editor->settle();
    editor->send("\x1b");  // back in line mode
    editor->settle();
    editor->send("C");  // text entry
    ASSERT_TRUE(showsText("文字入力＝＞"));
    editor->send(bracketed("te\r\nxt"));
    editor->settle();
    editor->send("\r");
    editor->settle();
    editor->send(hover(10, 4));
    editor->settle();
    editor->send("\r");
    editor->settle();
    editor->send("\x1b");
    editor->settle();
    EXPECT_EQ(savedLines(), (std::vector<std::string>{"", spaces(10) + "LM", "", spaces(10) + "text"}));
}

}  // namespace
}  // namespace terminal
