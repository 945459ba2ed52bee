// Ctrl+C played by tebra-script: what goes to the desktop's clipboard (the
// runner's --clipboard file holds the last text sent) and what the message
// row says.
#include <cstdlib>
#include <filesystem>

#include "tests/script/session.h"

namespace {

const char *CLIPBOARD = "--clipboard=clipboard.txt";

TEST(CopyOutSession, TheClipboardAfterACutTheMarkTextOrAPaste) {
    struct Case {
        const char *name;
        const char *script;
        const char *text;
        const char *message;
    } cases[] = {
        // The cut rectangle from (2, 2) to (5, 4) holds a dot at (3, 2) and
        // one at (5, 4); its empty row goes as an empty line.
        {"a cut", "click 3 2\nclick 5 4\nkey Esc\nkey C\nclick 2 2\nclick 5 4\nkey Esc\n", " *\n\n   *\n",
         "クリップボードの3行を端末へ送りました"},
        {"the mark", "key D\nkey Esc\n", "　Ｎ　\n　↑　\n－＋－\n　｜　\n", "クリップボードの4行を端末へ送りました"},
        {"text entry", "key C\ntype 絵 ab \nkey Enter\nkey Esc\nkey Esc\n", "絵 ab\n",
         "クリップボードの1行を端末へ送りました"},
        {"a paste", "paste x  \\n\\n  y\nkey Esc\n", "x\n\n  y\n", "クリップボードの3行を端末へ送りました"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        int status = s.play(std::string(c.script) + "key CtrlC\ndump screen\n", CLIPBOARD);
        EXPECT_EQ(status, 3) << s.err;
        EXPECT_EQ(s.folder.read("clipboard.txt"), c.text);
        EXPECT_EQ(s.screenrow(0, 24), c.message);
    }
}

// With an empty clipboard the whole drawing goes: its used lines, the same
// text as tebra-shot --text writes of it.
TEST(CopyOutSession, WithAnEmptyClipboardTheDrawingGoesAsTebraShotWritesIt) {
    Session s;
    // The last line but one ends in the lead byte of a character cut at the
    // margin: its line end still ends it.
    s.folder.write("art.txt", "\x8a\x47 TEBRA   \r\n\r\n  |\xc3\xbd\xc4|\r\n\x98\x95\r\nx\x82\r\nend\r\n");
    int status = s.play("key Esc\nkey R\ntype art.txt\nkey Enter\nkey Esc\nkey S\nkey CtrlC\ndump screen\n", CLIPBOARD);
    EXPECT_EQ(status, 3) << s.err;
    const std::string drawing = "絵 TEBRA\n\n  |ﾃｽﾄ|\n〓\nx〓\nend\n";
    EXPECT_EQ(s.folder.read("clipboard.txt"), drawing) << "in line mode too";
    EXPECT_EQ(s.screenrow(0, 24), "絵の6行を端末へ送りました");
    std::string shot = "cd '" + s.folder.path("") + "' && '" TEBRA_SHOT_BIN "' --text art.txt art.out";
    ASSERT_EQ(std::system(shot.c_str()), 0);
    EXPECT_EQ(s.folder.read("art.out"), drawing);

    Session empty;
    empty.play("key CtrlC\n", CLIPBOARD);
    EXPECT_EQ(empty.folder.read("clipboard.txt"), "");
    EXPECT_TRUE(std::filesystem::exists(empty.folder.path("clipboard.txt"))) << "an empty drawing is sent too";
}

// The message of a copy is longer than the prompts that follow it on the
// message row: none of it may show after them.
TEST(CopyOutSession, TheNextPromptTakesTheMessageRowWhole) {
    struct Case {
        const char *name;
        const char *script;
        const char *prompt;
    } cases[] = {
        {"line mode's end point", "key S\nkey CtrlC\nclick 10 5\n", "終点を指定して下さい"},
        {"a box in dot mode", "key CtrlC\nkey B\n", "始点を指定して下さい"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        int status = s.play(std::string(c.script) + "dump screen\n", CLIPBOARD);
        EXPECT_EQ(status, 3) << s.err;
        EXPECT_EQ(s.screenrow(0, 24), c.prompt);
    }
}

// Only dot mode and line mode copy; elsewhere Ctrl+C is a key like others.
TEST(CopyOutSession, TheMenuAndThePromptsSendNothing) {
    Session s;
    int status = s.play("click 3 3\nkey Esc\nkey CtrlC\nkey Esc\nkey C\nkey CtrlC\nkey Esc\n", CLIPBOARD);
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_FALSE(std::filesystem::exists(s.folder.path("clipboard.txt")));
}

}  // namespace
