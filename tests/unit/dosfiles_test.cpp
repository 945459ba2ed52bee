#include "platform/dosfiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "tests/tempfolder.h"

namespace {

namespace fs = std::filesystem;

class DosFiles : public ::testing::Test {
protected:
    // The Shift-JIS name the editor would use for `leaf` (UTF-8) in the folder.
    std::string sjisname(const std::string &leaf) const { return charset::filenamefromhost((dir_ / leaf).string()); }

    void store(const std::string &leaf, const std::string &bytes) const {
        std::ofstream(dir_ / leaf, std::ios::binary) << bytes;
    }

    std::string contents(const std::string &leaf) const {
        std::ifstream in(dir_ / leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every piece dos_gets returns with a buffer of n bytes, to the end.
    std::vector<std::string> readall(const std::string &leaf, int n) const {
        DosFile *file = dos_open(sjisname(leaf).c_str(), DosOpen::Read);
        EXPECT_NE(file, nullptr);
        std::vector<std::string> pieces;
        if (!file) return pieces;
        std::vector<char> buf(n);
        while (char *got = dos_gets(buf.data(), n, file)) {
            EXPECT_EQ(got, buf.data());
            pieces.emplace_back(got);
        }
        EXPECT_EQ(dos_gets(buf.data(), n, file), nullptr);   // the end stays the end
        dos_close(file);
        return pieces;
    }

    TempFolder folder_;
    const fs::path &dir_ = folder_.root();
};

TEST_F(DosFiles, ReadsLinesAsTextModeFgets) {
    struct Case {
        const char *name;
        std::string bytes;
        int n;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"crlf", "ab\r\ncd\r\n", 256, {"ab\n", "cd\n"}},
        {"lone lf", "ab\ncd\n", 256, {"ab\n", "cd\n"}},
        {"empty lines", "\r\n\r\nx\r\n", 256, {"\n", "\n", "x\n"}},
        {"last line without end", "ab\r\ncd", 256, {"ab\n", "cd"}},
        {"lone cr stays", "a\rb\r\n", 256, {"a\rb\n"}},
        {"cr at the end", "ab\r", 256, {"ab\r"}},
        {"ctrl-z ends the file", std::string("ab\r\n\x1A" "cd\r\n"), 256, {"ab\n"}},
        {"ctrl-z inside a line", std::string("ab\x1A" "cd"), 256, {"ab"}},
        {"cr before ctrl-z", std::string("ab\r\x1A\r\n"), 256, {"ab\r"}},
        {"ctrl-z first", std::string("\x1A" "ab"), 256, {}},
        {"empty file", "", 256, {}},
        {"longer than the buffer", "abcdefgh\r\n", 4, {"abc", "def", "gh\n"}},
        {"line end just past the buffer", "abc\r\nd", 4, {"abc", "\n", "d"}},
        {"crlf fits as one byte", "ab\r\ncd", 4, {"ab\n", "cd"}},
        {"300 bytes in 256", std::string(300, 'x') + "\r\n", 256, {std::string(255, 'x'), std::string(45, 'x') + "\n"}},
        {"shift-jis bytes as they are", std::string("\x82\xA0\x0D\x82\x0A"), 256, {"\x82\xA0\r\x82\n"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store("in.txt", c.bytes);
        EXPECT_EQ(readall("in.txt", c.n), c.pieces);
    }
}

TEST_F(DosFiles, WritesLfAsCrLf) {
    DosFile *file = dos_open(sjisname("out.txt").c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    const std::string text = "a\nb\n\nc";
    EXPECT_EQ(dos_write(text.data(), text.size(), file), text.size());
    EXPECT_EQ(dos_write("\rd\n", 3, file), 3u);
    dos_close(file);
    EXPECT_EQ(contents("out.txt"), "a\r\nb\r\n\r\nc\rd\r\n");
    EXPECT_EQ(readall("out.txt", 256), (std::vector<std::string>{"a\n", "b\n", "\n", "c\rd\n"}));
}

TEST_F(DosFiles, WriteTruncatesAnOldFile) {
    store("out.txt", "old contents\r\n");
    DosFile *file = dos_open(sjisname("out.txt").c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(dos_write("x", 1, file), 1u);
    dos_close(file);
    EXPECT_EQ(contents("out.txt"), "x");
}

TEST_F(DosFiles, MissingFileDoesNotOpen) {
    EXPECT_EQ(dos_open(sjisname("missing.txt").c_str(), DosOpen::Read), nullptr);
    EXPECT_EQ(dos_open(sjisname("no-such-folder/x.txt").c_str(), DosOpen::Write), nullptr);
}

TEST_F(DosFiles, JapaneseNamesAreUtf8OnTheHost) {
    const std::string sjisLeaf = "\x8A\xBF\x8E\x9A\xB6\xC5.txt";   // 漢字ｶﾅ.txt
    const std::string sjisName = charset::filenamefromhost(dir_.string()) + "/" + sjisLeaf;
    DosFile *file = dos_open(sjisName.c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    dos_write("x\n", 2, file);
    dos_close(file);

    std::vector<std::string> leaves;
    for (const auto &entry : fs::directory_iterator(dir_)) leaves.push_back(entry.path().filename().string());
    ASSERT_EQ(leaves, std::vector<std::string>{"漢字ｶﾅ.txt"});
    EXPECT_EQ(charset::filenamefromhost(leaves[0]), sjisLeaf);
    EXPECT_EQ(readall("漢字ｶﾅ.txt", 256), std::vector<std::string>{"x\n"});
}

TEST_F(DosFiles, RemoveDeletesOnce) {
    store("名前.txt", "x");
    EXPECT_EQ(dos_remove(sjisname("名前.txt").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir_ / "名前.txt"));
    EXPECT_NE(dos_remove(sjisname("名前.txt").c_str()), 0);
}

TEST_F(DosFiles, RenameMovesTheFile) {
    store("report.txt", "data");
    EXPECT_EQ(dos_rename(sjisname("report.txt").c_str(), sjisname("報告.BAK").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir_ / "report.txt"));
    EXPECT_EQ(contents("報告.BAK"), "data");
    EXPECT_NE(dos_rename(sjisname("report.txt").c_str(), sjisname("other.txt").c_str()), 0);
}

TEST_F(DosFiles, RenameRefusesAnExistingTarget) {
    store("a.txt", "a");
    store("b.txt", "b");
    EXPECT_NE(dos_rename(sjisname("a.txt").c_str(), sjisname("b.txt").c_str()), 0);
    EXPECT_EQ(contents("a.txt"), "a");
    EXPECT_EQ(contents("b.txt"), "b");
}

}  // namespace
