// Whole-editor sessions of Save and Load, played by tebra-script: what one run
// saves, a new run loads back the same.
#include "tests/script/session.h"

#include <filesystem>

namespace {

using Lines = Session::Lines;

std::string spaces(int n) { return std::string(n, ' '); }

const std::string SAVED = "ファイルに保存しました";

TEST(FileSession, ADrawingSavedInOneRunLoadsTheSameInTheNext) {
    Session s;
    int status = s.play(
        // Palette page 0: cell 1 "*", cell 5 "▲" (a pair), then a line run.
        "key 1\nclick 3 2\nkey 5\nclick 10 4\n"
        "key s\nclick 2 6\nclick 20 6\n"
        "key Esc\nkey S\ntype pic.txt\nkey Enter\n"
        "dump sheet state\n"
        // The menu stays open after the save: Q quits.
        "key Q\n");
    ASSERT_EQ(status, 0) << s.err;
    const Lines drawn = s.section("sheet");
    // Screen row y shows Sheet line y - 1.
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn.at(1), spaces(3) + "*");
    EXPECT_EQ(drawn.at(3), spaces(10) + "▲");
    EXPECT_NE(s.out.find("fileName pic.txt\n"), std::string::npos);
    EXPECT_NE(s.out.find("modified 0\n"), std::string::npos);
    EXPECT_EQ(s.sent(SAVED), 1);
    // Every line of the file is the full width with CR LF.
    const std::string file = s.folder.read("pic.txt");
    EXPECT_EQ(file.size(), 6u * 80);
    for (std::size_t at = 78; at < file.size(); at += 80) EXPECT_EQ(file.substr(at, 2), "\r\n") << at;

    status = s.play("key Esc\nkey R\ntype pic.txt\nkey Enter\ndump screen sheet state\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), drawn);
    EXPECT_NE(s.out.find("fileName pic.txt\n"), std::string::npos);
    EXPECT_NE(s.out.find("modified 0\n"), std::string::npos);
    EXPECT_EQ(s.screenrow(0, 0).substr(43, 7), "pic.txt") << "the title shows the name";
    EXPECT_EQ(s.folder.read("pic.txt"), file) << "loading changes nothing on disk";
}

TEST(FileSession, AJapaneseNameTypedAtThePromptLoadsDoubleByteContent) {
    Session s;
    // 絵, 漢字 and a half-width katakana line, in Shift-JIS on disk.
    s.folder.write("絵.txt", "\x8A\xBF\x8E\x9A\r\n\xB1\xB2\xB3\r\n");
    int status = s.play("key Esc\nkey R\ntype 絵.txt\nkey Enter\ndump screen sheet state\n");
    EXPECT_EQ(status, 3) << s.err;
    EXPECT_EQ(s.section("sheet"), (Lines{"漢字", "ｱｲｳ"}));
    EXPECT_NE(s.out.find("fileName 絵.txt\n"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("fileHistory0 絵.txt\n"), std::string::npos);
    EXPECT_EQ(s.screenrow(0, 1).substr(0, 6), "漢字") << "the first Sheet row shows the file";
}

TEST(FileSession, AJapaneseNameTypedAtTheSavePromptIsAUtf8NameOnDisk) {
    Session s;
    int status = s.play("key 1\nclick 3 2\nkey Esc\nkey S\ntype 図形.txt\nkey Enter\ndump state\nkey Q\n");
    EXPECT_EQ(status, 0) << s.err;
    EXPECT_TRUE(std::filesystem::exists(s.folder.path("図形.txt")));
    EXPECT_EQ(s.folder.read("図形.txt"), spaces(78) + "\r\n" + spaces(3) + "*" + spaces(74) + "\r\n");
    EXPECT_NE(s.out.find("fileName 図形.txt\n"), std::string::npos);
}

TEST(FileSession, SavingOverAFileAsksAndBKeepsTheOldOneAsItsBackup) {
    Session s;
    s.folder.write("report.txt", "old\r\n");
    int status = s.play("key 1\nclick 3 2\nkey Esc\nkey S\ntype report.txt\nkey Enter\n"
                        "dump screen\nkey B\ndump state\nkey Q\n");
    EXPECT_EQ(status, 0) << s.err;
    EXPECT_EQ(s.screenrow(0, 22).substr(0, 6), "│フ") << "the question is on the item row";
    EXPECT_EQ(s.folder.read("report.BAK"), "old\r\n");
    EXPECT_EQ(s.folder.read("report.txt"), spaces(78) + "\r\n" + spaces(3) + "*" + spaces(74) + "\r\n");
}

}  // namespace

// What the load of the file named on the command line found shows on the
// first screen's message row, in red, and stays there until the next mode
// name; none of it goes out before the screen is set up, which would wipe it.
TEST(FileSession, TheStartUpLoadSaysWhatItFoundOnTheFirstScreen) {
    std::string tooBig;
    for (int line = 0; line < 52; line++) tooBig += "x\r\n";
    const struct {
        const char *what;
        std::string contents;  // of f.txt; none when empty
        std::string args;
        std::string message;
    } cases[] = {
        {"no such file", "", "missing.txt", "ファイルがロードできません！"},
        {"more lines than the Sheet", tooBig, "f.txt", "入力したファイルが大きすぎます"},
        {"text past the width", std::string(78, 'x') + "y\r\n", "f.txt", "ファイルの一部しか読み込めませんでした"},
        {"UTF-8 read as Shift-JIS", "日本語のテキスト\n", "f.txt",
         "UTF-8のファイルのようです。--utf8 で読み込んで下さい"},
        {"a character Shift-JIS lacks", "\xF0\x9F\x98\x80\n", "--utf8 f.txt",
         "Shift-JISにない文字が1個あり、〓にしました"},
        {"a whole file", "abc\r\n", "f.txt", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        if (!c.contents.empty()) s.folder.write("f.txt", c.contents);
        // To line mode and back to dot mode: two mode names.
        EXPECT_EQ(s.play("dump screen attr\nkey S\nkey S\ndump screen\n", "", c.args), 3) << s.err;
        EXPECT_EQ(s.screenrow(0, 24), c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(s.section("attr").at(24).substr(0, 4), "rrrr");
        }
        EXPECT_EQ(s.screenrow(1, 24), "") << "shown once";
        const std::string beforeScreen = s.console.substr(0, s.console.find("\x1b[2J"));
        EXPECT_EQ(beforeScreen.find("\x1b[31m"), std::string::npos) << "a message before the screen was set up";
    }
}
