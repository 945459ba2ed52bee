/*
 * Runs the dos_* file calls on real files, links, FIFOs and devices and compares the bytes and
 * names found on the host with what a DOS program would expect. Names go in as Shift-JIS and show
 * up on disk as UTF-8; line ends go in as LF and land as CR LF. A test usually prepares a
 * temporary folder through the fixture, opens, reads or writes, closes, and then looks at the
 * content, the folder listing and errno. A write to a regular file counts only after dos_close has
 * returned 0, so the result of the close is part of every successful save.
 */
#include "platform/dosfiles.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/charset.h"
#include "tests/tempfolder.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// The test framework builds a new fixture object for each test, so each one starts with its own
// folder and can expect exact listings of it.
class DosFiles : public ::testing::Test {
protected:
    // The Shift-JIS name the editor would use for `leaf` (UTF-8) in the folder.
    std::string sjisname(const std::string &leaf) const { return charset::filenamefromhost((dir_ / leaf).string()); }

    // Binary mode puts CR, LF and 1Ah on disk exactly as given. The unnamed stream closes at the
    // end of the statement, so the file is complete before the next call, and a second store to
    // the same leaf replaces the first.
    void store(const std::string &leaf, const std::string &bytes) const {
        std::ofstream(dir_ / leaf, std::ios::binary) << bytes;
    }

    // A file that is missing gives the same empty string as an empty file, because the stream then
    // yields no bytes. Where the difference matters, check existence as well.
    std::string contents(const std::string &leaf) const {
        std::ifstream in(dir_ / leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every piece dos_gets returns with a buffer of n bytes, to the end.
    std::vector<std::string> readall(const std::string &leaf, int n) const {
        DosFile *file = dos_open(sjisname(leaf).c_str(), DosOpen::Read);
        // A non-fatal check, since a fatal assertion may stand only in a function that returns
        // void. The early return below keeps a null file away from dos_gets.
        EXPECT_NE(file, nullptr);
        std::vector<std::string> pieces;
        if (!file) return pieces;
        std::vector<char> buf(n);
        while (char *got = dos_gets(buf.data(), n, file)) {
            EXPECT_EQ(got, buf.data());
            // The piece is taken up to its first NUL, so a NUL among the file's bytes would make
            // it look shorter than what was read.
            pieces.emplace_back(got);
        }
        EXPECT_EQ(dos_gets(buf.data(), n, file), nullptr);  // the end stays the end
        dos_close(file);
        return pieces;
    }

    // Opens `leaf` for writing, writes `text` and closes it: true when all of
    // it succeeded.
    bool save(const std::string &leaf, const std::string &text) const {
        DosFile *file = dos_open(sjisname(leaf).c_str(), DosOpen::Write);
        if (!file) return false;
        // dos_write counts the bytes it was handed and not those that reach the disk: "new\n"
        // counts as 4 although its line end becomes two bytes.
        const bool written = dos_write(text.data(), text.size(), file) == text.size();
        // The close stands first so that it runs after a failed write too. With the operands
        // swapped, a false `written` would skip it and leave the file open.
        return dos_close(file) == 0 && written;
    }

    // Sorted, because a directory iterator promises no order. Names that start with a dot are
    // listed as well, so a temporary file left behind makes a comparison fail.
    std::vector<std::string> leaves(const fs::path &folder) const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before dir_, which refers into it: members are initialised in the order
    // of their declaration.
    TempFolder folder_;
    const fs::path &dir_ = folder_.root();
};

// The buffer size n includes the closing NUL, as for fgets, so one piece holds at most n - 1
// bytes. CR LF is turned into LF before it is counted, and a lone CR is passed on.
TEST_F(DosFiles, ReadsLinesAsTextModeFgets) {
    struct Case {
        const char *name;
        std::string bytes;
        int n;
        std::vector<std::string> pieces;
    };
    // With n = 4, "abcdefgh" comes as "abc", "def" and "gh\n", and "abc\r\n" as "abc" and then
    // "\n" alone. Line ends are found byte by byte: an 0Ah right after the lead byte 82h still
    // ends the line. Literals are split after \x1A because a hex escape would swallow a following
    // letter from a to f.
    const Case cases[] = {
        {"crlf", "ab\r\ncd\r\n", 256, {"ab\n", "cd\n"}},
        {"lone lf", "ab\ncd\n", 256, {"ab\n", "cd\n"}},
        {"empty lines", "\r\n\r\nx\r\n", 256, {"\n", "\n", "x\n"}},
        {"last line without end", "ab\r\ncd", 256, {"ab\n", "cd"}},
        {"lone cr stays", "a\rb\r\n", 256, {"a\rb\n"}},
        {"cr at the end", "ab\r", 256, {"ab\r"}},
        {"ctrl-z ends the file",
         std::string("ab\r\n\x1A"
                     "cd\r\n"),
         256,
         {"ab\n"}},
        {"ctrl-z inside a line",
         std::string("ab\x1A"
                     "cd"),
         256,
         {"ab"}},
        {"cr before ctrl-z", std::string("ab\r\x1A\r\n"), 256, {"ab\r"}},
        {"ctrl-z first",
         std::string("\x1A"
                     "ab"),
         256,
         {}},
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

// Each LF gains a CR wherever it stands, while a CR in the text passes through unchanged.
TEST_F(DosFiles, WritesLfAsCrLf) {
    DosFile *file = dos_open(sjisname("out.txt").c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    const std::string text = "a\nb\n\nc";
    // Six bytes are counted although they become nine on disk, since the three LFs each grow by
    // one.
    EXPECT_EQ(dos_write(text.data(), text.size(), file), text.size());
    // Goes on in the line the first call left open after "c". The leading CR has no LF behind it
    // and stays a lone CR, so reading back gives the one line "c\rd\n".
    EXPECT_EQ(dos_write("\rd\n", 3, file), 3u);
    dos_close(file);
    EXPECT_EQ(contents("out.txt"), "a\r\nb\r\n\r\nc\rd\r\n");
    EXPECT_EQ(readall("out.txt", 256), (std::vector<std::string>{"a\n", "b\n", "\n", "c\rd\n"}));
}

// UTF-8 text: read converted line by line, written back the same, and the
// bytes a host would write itself agree with what dos_write wrote.
TEST_F(DosFiles, Utf8TextIsConvertedAtTheFileBoundary) {
    struct Case {
        const char *what;
        std::string onDisk;
        std::vector<std::string> lines;  // dos_gets' Shift-JIS pieces
        // The form dos_textform reports after reading. It differs from the form asked for at the
        // open when the file's lines end in a bare LF.
        DosText form;
        // How many characters were replaced by the geta mark, 81h ACh in Shift-JIS.
        std::size_t unconverted;
    };
    // One CR LF is enough to make the file count as CR LF, and so does having no line end at all;
    // the LF form needs LF line ends alone. In the case without a Shift-JIS form, the four-byte
    // emoji is one loss and the stray C3h another, which gives two geta marks and a count of 2.
    const Case cases[] = {
        {"CR LF lines", "\xE6\xBC\xA2 a\r\nb\r\n", {"\x8A\xBF a\n", "b\n"}, DosText::Utf8, 0},
        {"LF lines", "\xE6\xBC\xA2\nb\n", {"\x8A\xBF\n", "b\n"}, DosText::Utf8Lf, 0},
        {"mixed line ends are CR LF", "a\nb\r\n", {"a\n", "b\n"}, DosText::Utf8, 0},
        {"no line end at all", "\xEF\xBD\xB1", {"\xB1"}, DosText::Utf8, 0},
        {"no Shift-JIS form", "\xF0\x9F\x98\x80\xC3\r\n", {"\x81\xAC\x81\xAC\n"}, DosText::Utf8, 2},
        {"1Ah still ends the text",
         "a\r\n\x1A"
         "b",
         {"a\n"},
         DosText::Utf8,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store("in.txt", c.onDisk);
        // Opened as plain Utf8 for each case, so that Utf8Lf in the result can only come from the
        // file's own line ends.
        DosFile *file = dos_open(sjisname("in.txt").c_str(), DosOpen::Read, DosText::Utf8);
        ASSERT_NE(file, nullptr);
        std::vector<std::string> lines;
        char buf[256];
        while (dos_gets(buf, sizeof buf, file)) lines.emplace_back(buf);
        EXPECT_EQ(lines, c.lines);
        // Asked after the last line has been read, when each line end of the text has been seen.
        EXPECT_EQ(dos_textform(file), c.form);
        EXPECT_EQ(dos_unconverted(file), c.unconverted);
        // Stays false for a file opened as UTF-8, even one that holds Japanese text.
        EXPECT_FALSE(dos_looksutf8(file));
        dos_close(file);
    }
    // Writing: a last line without LF is written at the close.
    const std::string sjis = "\x8A\xBF\x85\x40\n\xB1";  // 漢, a code of no character, ｱ
    for (DosText form : {DosText::Utf8, DosText::Utf8Lf}) {
        DosFile *file = dos_open(sjisname("out.txt").c_str(), DosOpen::Write, form);
        ASSERT_NE(file, nullptr);
        // The count is of Shift-JIS bytes handed in, six here. On disk they become ten with LF or
        // eleven with CR LF, because the three characters take three bytes each in UTF-8.
        EXPECT_EQ(dos_write(sjis.data(), sjis.size(), file), sjis.size());
        // Must be asked while the file is still open, since dos_close ends the use of `file`.
        EXPECT_EQ(dos_unconverted(file), 1u);
        EXPECT_EQ(dos_close(file), 0);
        const std::string end = form == DosText::Utf8Lf ? "\n" : "\r\n";
        EXPECT_EQ(contents("out.txt"), "\xE6\xBC\xA2\xE3\x80\x93" + end + "\xEF\xBD\xB1");
        // dos_fileform gets its text with CR LF already in it, unlike dos_write, and must still
        // arrive at the same bytes for both forms, turning CR LF into LF for Utf8Lf.
        EXPECT_EQ(dos_fileform("\x8A\xBF\x85\x40\r\n\xB1", form), contents("out.txt"));
    }
    // For Shift-JIS the text is the file's form already, so a CR LF must not grow a second CR.
    EXPECT_EQ(dos_fileform("a\r\n", DosText::ShiftJis), "a\r\n");
}

// Without truncation the single byte written here would leave "xld contents\r\n" on disk.
TEST_F(DosFiles, WriteTruncatesAnOldFile) {
    store("out.txt", "old contents\r\n");
    DosFile *file = dos_open(sjisname("out.txt").c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(dos_write("x", 1, file), 1u);
    dos_close(file);
    EXPECT_EQ(contents("out.txt"), "x");
}

// Opening for writing creates a file but not the folder it should stand in, so the second open
// fails too.
TEST_F(DosFiles, MissingFileDoesNotOpen) {
    EXPECT_EQ(dos_open(sjisname("missing.txt").c_str(), DosOpen::Read), nullptr);
    EXPECT_EQ(dos_open(sjisname("no-such-folder/x.txt").c_str(), DosOpen::Write), nullptr);
}

TEST_F(DosFiles, JapaneseNamesAreUtf8OnTheHost) {
    // Spelled out in bytes and not made by sjisname, so that the open itself has to turn Shift-JIS
    // into the host's name. It mixes two-byte kanji with the one-byte half-width kana B6h and C5h.
    const std::string sjisLeaf = "\x8A\xBF\x8E\x9A\xB6\xC5.txt";  // 漢字ｶﾅ.txt
    const std::string sjisName = charset::filenamefromhost(dir_.string()) + "/" + sjisLeaf;
    DosFile *file = dos_open(sjisName.c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    dos_write("x\n", 2, file);
    dos_close(file);

    std::vector<std::string> leaves;
    for (const auto &entry : fs::directory_iterator(dir_)) leaves.push_back(entry.path().filename().string());
    // The half-width kana must arrive as half-width characters. If they were widened on the way to
    // the host, the name would not convert back to sjisLeaf below.
    ASSERT_EQ(leaves, std::vector<std::string>{"漢字ｶﾅ.txt"});
    EXPECT_EQ(charset::filenamefromhost(leaves[0]), sjisLeaf);
    EXPECT_EQ(readall("漢字ｶﾅ.txt", 256), std::vector<std::string>{"x\n"});
}

// The second call finds nothing to delete and must report that with a result other than 0.
TEST_F(DosFiles, RemoveDeletesOnce) {
    store("名前.txt", "x");
    EXPECT_EQ(dos_remove(sjisname("名前.txt").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir_ / "名前.txt"));
    EXPECT_NE(dos_remove(sjisname("名前.txt").c_str()), 0);
}

// The new name is Japanese, so both arguments have to be converted. The last call checks that a
// source that has since moved away is an error.
TEST_F(DosFiles, RenameMovesTheFile) {
    store("report.txt", "data");
    EXPECT_EQ(dos_rename(sjisname("report.txt").c_str(), sjisname("報告.BAK").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir_ / "report.txt"));
    EXPECT_EQ(contents("報告.BAK"), "data");
    EXPECT_NE(dos_rename(sjisname("report.txt").c_str(), sjisname("other.txt").c_str()), 0);
}

// The rename() of POSIX replaces an existing target without a word, so dos_rename needs more than
// that call. On refusal both files keep their content.
TEST_F(DosFiles, RenameRefusesAnExistingTarget) {
    store("a.txt", "a");
    store("b.txt", "b");
    EXPECT_NE(dos_rename(sjisname("a.txt").c_str(), sjisname("b.txt").c_str()), 0);
    EXPECT_EQ(contents("a.txt"), "a");
    EXPECT_EQ(contents("b.txt"), "b");
}

TEST_F(DosFiles, ReportsTextAfterCtrlZ) {
    struct Case {
        const char *name;
        std::string bytes;
        // True when at least one byte follows the 1Ah, be it only a line end. A 1Ah as the last
        // byte merely marks the end and hides nothing.
        bool endsEarly;
    };
    const Case cases[] = {
        {"no ctrl-z", "ab\r\ncd\r\n", false},
        {"ctrl-z as the last byte", std::string("ab\r\n\x1A"), false},
        {"a line after ctrl-z",
         std::string("ab\r\n\x1A"
                     "cd\r\n"),
         true},
        {"only a line end after ctrl-z", std::string("ab\x1A\r\n"), true},
        {"ctrl-z first",
         std::string("\x1A"
                     "x"),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store("in.txt", c.bytes);
        DosFile *file = dos_open(sjisname("in.txt").c_str(), DosOpen::Read);
        ASSERT_NE(file, nullptr);
        char buf[256];
        // Reads up to where the text stops, so that the question below is put about a file that
        // has reached its 1Ah or its end.
        while (dos_gets(buf, sizeof buf, file)) {}
        EXPECT_EQ(dos_textendsearly(file), c.endsEarly);
        EXPECT_EQ(dos_close(file), 0);
    }
}

TEST_F(DosFiles, AReadErrorEndsTheTextEarly) {
    // The kernel answers a read at offset 0 of a process's memory with EIO.
    DosFile *file = dos_open("/proc/self/mem", DosOpen::Read);
    // The open itself succeeds and the failure comes with the first read. dos_gets returns null
    // for an error just as for the end, so dos_textendsearly is what tells the two apart.
    ASSERT_NE(file, nullptr);
    char buf[256];
    EXPECT_EQ(dos_gets(buf, sizeof buf, file), nullptr);
    EXPECT_TRUE(dos_textendsearly(file));
    dos_close(file);
}

// A FIFO whose writer stays but sends nothing more (or a device that never
// answers) must not hold the editor, which could then act on no signal: what
// came is read, and the file counts as cut short.
TEST_F(DosFiles, ASilentWriterEndsTheReadAfterAQuietSecond) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading and writing succeeds on Linux without waiting for a partner.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never closes
    ASSERT_GE(writer, 0);
    // A full line and the start of another. "C" has no line end and must still be handed over when
    // the read gives up.
    ASSERT_EQ(::write(writer, "AB\r\nC", 5), 5);
    DosFile *file = dos_open(sjisname("fifo").c_str(), DosOpen::Read);
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    // Atomic because the main thread polls it while the reader thread sets it. `lines` needs no
    // such care, as it is looked at only after the join.
    std::atomic<bool> ended = false;
    std::thread reader([&] {
        char buf[256];
        while (dos_gets(buf, sizeof buf, file)) lines.push_back(buf);
        ended = true;
    });
    // Waits at most 50 times 100 ms, five seconds, and stops as soon as the reader is done.
    for (int waited = 0; waited < 50 && !ended; waited++) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(ended) << "the read still waits for the writer";
    ::close(writer);  // lets a read that waits return, so the test ends either way
    // Joined before `lines` and `file` are used again, since until then they belong to the reader
    // thread.
    reader.join();
    EXPECT_EQ(lines, (std::vector<std::string>{"AB\n", "C"}));
    EXPECT_TRUE(dos_textendsearly(file));
    dos_close(file);
}

// A FIFO without any writer is simply empty: the read ends at once and does not count as cut
// short, unlike one whose writer is there but silent.
TEST_F(DosFiles, ReadingNeverWaitsAndAFolderIsNoFile) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    ::alarm(10);  // a wait here would otherwise hang the suite
    DosFile *file = dos_open(sjisname("fifo").c_str(), DosOpen::Read);
    ::alarm(0);
    ASSERT_NE(file, nullptr) << "a FIFO with no writer opens at once";
    char buf[256];
    EXPECT_EQ(dos_gets(buf, sizeof buf, file), nullptr);
    EXPECT_FALSE(dos_textendsearly(file));
    dos_close(file);

    fs::create_directory(dir_ / "folder");
    // Cleared first so that a value left by an earlier call cannot satisfy the check. The host
    // lets a folder be opened for reading, so dos_open has to find out itself that it got one and
    // set EISDIR.
    errno = 0;
    EXPECT_EQ(dos_open(sjisname("folder").c_str(), DosOpen::Read), nullptr);
    EXPECT_EQ(errno, EISDIR);
}

// Covers a file that is replaced, which keeps the bits it had, and a file that is new, whose bits
// come from the umask.
TEST_F(DosFiles, ASaveLeavesOnlyTheFileWithItsOldPermissionBits) {
    store("pic.txt", "old\r\n");
    ASSERT_EQ(::chmod((dir_ / "pic.txt").c_str(), 0640), 0);
    ASSERT_TRUE(save("pic.txt", "new\n"));
    EXPECT_EQ(contents("pic.txt"), "new\r\n");
    EXPECT_EQ(fs::status(dir_ / "pic.txt").permissions(), fs::perms(0640));
    // Neither a temporary file nor a copy of the old content may stay behind after a good save.
    EXPECT_EQ(leaves(dir_), std::vector<std::string>{"pic.txt"});

    // 0666 with the bits of 027 taken away is 0640. The mask holds for the whole process, so it is
    // put back before the assertion: a failing ASSERT returns at once and would leave it changed
    // for later tests.
    const mode_t oldMask = ::umask(027);
    const bool saved = save("new.txt", "x\n");
    ::umask(oldMask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fs::status(dir_ / "new.txt").permissions(), fs::perms(0640)) << "a new file gets 0666 less the umask";
}

// dos_write accepts its four bytes here, yet the name goes on showing the old content. The switch
// to the new content happens in dos_close.
TEST_F(DosFiles, NothingIsWrittenUntilTheClose) {
    store("pic.txt", "old\r\n");
    DosFile *file = dos_open(sjisname("pic.txt").c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(dos_write("new\n", 4, file), 4u);
    EXPECT_EQ(contents("pic.txt"), "old\r\n") << "a reader sees the whole old file until the new one is complete";
    ASSERT_EQ(dos_close(file), 0);
    EXPECT_EQ(contents("pic.txt"), "new\r\n");
}

TEST_F(DosFiles, ASymbolicLinkIsFollowedAndStaysALink) {
    fs::create_directory(dir_ / "art.d");
    struct Case {
        const char *name;
        std::string link;
        std::string linkTo;   // as stored in the link
        std::string reached;  // the file that gets the content, from the folder
    };
    // Relative targets count from the folder that holds the link. The chain runs from "chain" over
    // "near" to "pic.txt", so a save has to go on until it meets something that is not a link.
    const Case cases[] = {
        {"beside it", "near", "pic.txt", "pic.txt"},
        {"into a folder with a dot", "far", "art.d/pic", "art.d/pic"},
        {"absolute", "abs", (dir_ / "art.d/abs.txt").string(), "art.d/abs.txt"},
        {"to a file not there yet", "dangling", "art.d/fresh", "art.d/fresh"},
        {"a chain of two", "chain", "near", "pic.txt"},
    };
    store("pic.txt", "old");
    store("art.d/pic", "old");
    store("art.d/abs.txt", "old");
    for (const auto &c : cases) fs::create_symlink(c.linkTo, dir_ / c.link);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own name as content. That way the second save to reach pic.txt,
        // through the chain, can be told from the first one.
        ASSERT_TRUE(save(c.link, std::string(c.name) + "\n"));
        EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
        // The text stored in the link must be the same as before, not merely lead to the same
        // file.
        EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.linkTo);
        EXPECT_EQ(contents(c.reached), std::string(c.name) + "\r\n");
    }
    // "fresh" has been created by the dangling link, and no temporary file is left in the folder
    // the links lead into.
    EXPECT_EQ(leaves(dir_ / "art.d"), (std::vector<std::string>{"abs.txt", "fresh", "pic"}));
}

// Replacing a.txt by a new file would give it a new inode and leave b.txt with the old text. A
// file with more than one link therefore has to keep its inode and be rewritten.
TEST_F(DosFiles, AFileWithTwoHardLinksKeepsBoth) {
    store("a.txt", "old\r\n");
    fs::create_hard_link(dir_ / "a.txt", dir_ / "b.txt");
    struct stat before;
    ASSERT_EQ(::stat((dir_ / "a.txt").c_str(), &before), 0);
    ASSERT_TRUE(save("a.txt", "new\n"));
    struct stat after;
    // Looked up through the other name, so an equal inode number shows that both names still lead
    // to one file.
    ASSERT_EQ(::stat((dir_ / "b.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(contents("b.txt"), "new\r\n");
    EXPECT_EQ(leaves(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// The open must already fail here, with the errno that fits the obstacle, so that the caller hears
// of it before writing anything.
TEST_F(DosFiles, WhatStandsInTheWayFailsTheOpenAndStays) {
    fs::create_directory(dir_ / "folder");
    store("folder/inside", "kept");
    store("plain", "kept");
    struct Case {
        const char *name;
        std::string leaf;
        int error;
    };
    const Case cases[] = {
        {"a folder", "folder", EISDIR},
        {"a path through a regular file", "plain/pic", ENOTDIR},
        {"a missing folder", "missing/pic", ENOENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        EXPECT_EQ(dos_open(sjisname(c.leaf).c_str(), DosOpen::Write), nullptr);
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(contents("folder/inside"), "kept");
    EXPECT_EQ(contents("plain"), "kept");
    // A failed open may leave no temporary file and no newly made folder, so the listing is
    // exactly what was set up.
    EXPECT_EQ(leaves(dir_), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_EQ(leaves(dir_ / "folder"), std::vector<std::string>{"inside"});
}

TEST_F(DosFiles, NamesWithoutAnExactHostFormAreRefused) {
    // Only the folder part is converted. The leaves below are raw Shift-JIS bytes, several of
    // which no host name could produce.
    const std::string folder = charset::filenamefromhost(dir_.string()) + "/";
    struct Case {
        const char *name;
        std::string leaf;  // Shift-JIS
    };
    // In "\x81 x" the byte after the lead byte is a space, 20h, which lies below the range of
    // trail bytes. The control characters are refused even though the host would accept them in a
    // name.
    const Case cases[] = {
        {"a lone lead byte", "a\x82"},
        {"a lead byte with no trail", "\x81 x"},
        {"a byte with no character", "a\x80"
                                     "b"},
        {"a byte of the user area", "\xFD"},
        {"an IBM code, which reads back as its NEC twin", "\xFA\x40"},
        {"a control character", "a\x01"
                                "b"},
        {"an escape", "a\x1B[2J"},
        {"a tab", "a\tb"},
        {"DEL", "a\x7F"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = folder + c.leaf;
        errno = 0;
        EXPECT_EQ(dos_open(name.c_str(), DosOpen::Write), nullptr);
        // EINVAL says that the name itself was refused, as opposed to ENOENT for a file that is
        // not there.
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(dos_open(name.c_str(), DosOpen::Read), nullptr);
        EXPECT_NE(dos_remove(name.c_str()), 0);
        EXPECT_NE(dos_rename(name.c_str(), (folder + "x").c_str()), 0);
    }
    // No file may turn up under a similar, repaired name.
    EXPECT_TRUE(leaves(dir_).empty());
    EXPECT_EQ(dos_open("", DosOpen::Write), nullptr);
}

// Linux file systems commonly take at most 255 bytes for one name, and 300 letters stay 300 bytes
// in any of the encodings used here.
TEST_F(DosFiles, ANameTooLongForTheHostFailsAndLeavesNothing) {
    EXPECT_EQ(dos_open(sjisname(std::string(300, 'a')).c_str(), DosOpen::Write), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_TRUE(leaves(dir_).empty());
}

// A FIFO cannot be replaced by a finished file without destroying it, so its bytes have to go
// straight into it.
TEST_F(DosFiles, AFifoIsWrittenInPlace) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    errno = 0;
    ::alarm(10);  // a wait here would otherwise hang the suite
    EXPECT_EQ(dos_open(sjisname("fifo").c_str(), DosOpen::Write), nullptr) << "no reader: fails, never waits";
    ::alarm(0);
    // ENXIO is what the host answers when a FIFO is opened for writing without waiting and nobody
    // reads.
    EXPECT_EQ(errno, ENXIO);

    // Opened without blocking, since no writer exists yet. It has to be open before save() is
    // called, which would otherwise fail as above.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(save("fifo", "line\n"));
    // Zero-filled, so the bytes read are followed by a NUL and can be compared as a C string. Five
    // bytes written make six read, because LF becomes CR LF.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "line\r\n");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(leaves(dir_), std::vector<std::string>{"fifo"});
}

// Device nodes of our own, so that a fault could never replace the machine's;
// a user who may not make them reaches the machine's through links, which
// that user could not replace either.
TEST_F(DosFiles, ADeviceIsWrittenInPlaceAndItsFailureReported) {
    const fs::path null = dir_ / "null";
    const fs::path full = dir_ / "full";
    // On Linux, character device 1,3 is the null device and 1,7 the full one, whose every write
    // fails with ENOSPC.
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        if (::access("/dev", W_OK) == 0) GTEST_SKIP() << "may not make device nodes, yet could replace /dev/full";
        // The first node may have been made before the second one failed, so it is cleared away to
        // free its name for the link. Removing a name that does not exist is no error here.
        fs::remove(null);
        fs::create_symlink("/dev/null", null);
        fs::create_symlink("/dev/full", full);
    }
    EXPECT_TRUE(save("null", "x\n"));

    DosFile *file = dos_open(sjisname("full").c_str(), DosOpen::Write);
    ASSERT_NE(file, nullptr);
    // With a device the failure already shows in dos_write, which takes none of the four bytes.
    EXPECT_EQ(dos_write("abc\n", 4, file), 0u);
    EXPECT_EQ(dos_write("abc\n", 4, file), 0u) << "after a failure nothing more is taken";
    errno = 0;
    EXPECT_NE(dos_close(file), 0);
    // The close must still report the reason of the earlier failed write. errno was cleared just
    // before, so the value can come only from dos_close.
    EXPECT_EQ(errno, ENOSPC);

    // The check follows links, so it holds for device nodes made here and for links to the
    // machine's own.
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_EQ(leaves(dir_), (std::vector<std::string>{"full", "null"}));
}

}  // namespace

namespace {

// A shared folder like /tmp, where another user (the uid 4242: root may give
// a link to anyone) planted links. Only the links that belong to the user or
// to the folder's owner are followed, as the kernel follows them.
TEST_F(DosFiles, APlantedLinkInASharedFolderIsNotFollowed) {
    // Only root may hand a link to another owner, so the scene cannot be set up without it.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
    constexpr uid_t OTHER = 4242;
    fs::create_directory(dir_ / "shared");
    // Writable for everyone with the sticky bit set, the same combination that /tmp has.
    fs::permissions(dir_ / "shared", fs::perms::all | fs::perms::sticky_bit);
    store("notes.txt", "the victim's notes\r\n");
    struct Case {
        const char *what;
        std::string link;
        uid_t owner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link", "shared/art.txt", OTHER, false},
        {"another user's link that leads nowhere", "shared/fresh.txt", OTHER, false},
        {"the user's own link", "shared/mine.txt", ::geteuid(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, so what an earlier case saved cannot decide the outcome of
        // this one.
        store("notes.txt", "the victim's notes\r\n");
        // The "fresh" link points to a file that does not exist. Following it would show as a new
        // created.txt.
        const fs::path to = c.link == "shared/fresh.txt" ? dir_ / "created.txt" : dir_ / "notes.txt";
        fs::create_symlink(to, dir_ / c.link);
        // lchown changes the owner of the link itself, where chown would go through it to the
        // file.
        ASSERT_EQ(::lchown((dir_ / c.link).c_str(), c.owner, c.owner), 0);
        errno = 0;
        EXPECT_EQ(save(c.link, "saved\n"), c.followed);
        EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
        if (c.followed) {
            EXPECT_EQ(contents("notes.txt"), "saved\r\n");
        } else {
            // EACCES is also the kernel's own answer when it declines to follow such a link.
            EXPECT_EQ(errno, EACCES);
            EXPECT_EQ(contents("notes.txt"), "the victim's notes\r\n");
            EXPECT_FALSE(fs::exists(dir_ / "created.txt"));
        }
    }
    // In a folder that is not shared the same link is followed.
    fs::permissions(dir_ / "shared", fs::perms::owner_all);
    EXPECT_TRUE(save("shared/art.txt", "saved\n"));
    EXPECT_EQ(contents("notes.txt"), "saved\r\n");
}

// Temporary files of saves that ended unseen go at the next save in their
// folder, or the next look for what saves left; one a save still writes stays.
TEST_F(DosFiles, LeftTemporaryFilesGoButNotOneInUse) {
    // Both names start with ".tebra-", but only the one with six characters after it is taken for
    // a save's temporary file. The longer name has to stay.
    store(".tebra-Ab12Cd", "left by a kill");
    store(".tebra-other-name", "not ours");
    const int held = ::open((dir_ / ".tebra-InUse1").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    // The lock is what marks a temporary file as still being written. A flock lock belongs to this
    // one opening of the file, so it also holds against another opening by the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(save("pic.txt", "x\n"));
    // The save has removed the unlocked leftover and its own temporary file, and passed over the
    // locked one.
    EXPECT_EQ(leaves(dir_), (std::vector<std::string>{".tebra-InUse1", ".tebra-other-name", "pic.txt"}));
    ::close(held);
    // With the lock gone by the close above, merely asking for leftover copies clears the file
    // away. The answer is empty because pic.txt itself has no copies.
    EXPECT_TRUE(dos_savesleft(sjisname("pic.txt").c_str()).empty());
    EXPECT_EQ(leaves(dir_), (std::vector<std::string>{".tebra-other-name", "pic.txt"}));
}

// The copies that writes in place cut short left beside the file, and in the
// current folder under the file's whole path, are named; nothing else is.
TEST_F(DosFiles, CopiesLeftByASaveCutShortAreNamed) {
    fs::create_directory(dir_ / "here");
    fs::create_directory(dir_ / "art 100%");
    // The copies are recognised by ".tebra-old", with an optional number such as ".2", after the
    // file's full name. The name ending in "-older" and the one for other.txt must not match.
    store("art 100%/pic.txt", "cut");
    store("art 100%/pic.txt.tebra-old", "old");
    store("art 100%/pic.txt.tebra-old.2", "older");
    store("art 100%/pic.txt.tebra-older", "not a copy");
    store("art 100%/other.txt.tebra-old", "another file's");
    std::string whole;
    // Builds the one-piece name for a copy kept in the current folder: "/" becomes %2F and "%"
    // becomes %25, so the part "art 100%/pic.txt" turns into "art 100%25%2Fpic.txt". The "%" in
    // the folder's name is there to test that second rule.
    for (char c : (fs::canonical(dir_) / "art 100%/pic.txt").string())
        whole += c == '/' ? "%2F" : c == '%' ? "%25" : std::string(1, c);
    store("here/" + whole + ".tebra-old", "old too");
    const fs::path back = fs::current_path();
    // The current folder belongs to the whole process. It is put back right after the call, before
    // any check is made.
    fs::current_path(dir_ / "here");
    auto copies = dos_savesleft(sjisname("art 100%/pic.txt").c_str());
    fs::current_path(back);
    std::sort(copies.begin(), copies.end());
    // The copy in the current folder is named without a path, the others with the path the caller
    // gave. After sorting it comes first, since "%" is a lower code than "/".
    EXPECT_EQ(copies, (std::vector<std::string>{whole + ".tebra-old", sjisname("art 100%/pic.txt.tebra-old"),
                                                sjisname("art 100%/pic.txt.tebra-old.2")}));
}

// Read as UTF-8, an endless device costs no more than what is taken of it.
TEST_F(DosFiles, AnEndlessDeviceReadAsUtf8GivesWhatIsTakenAtOnce) {
    // Taking in the whole content before converting it would never finish on this device, so the
    // text has to be converted as it is asked for.
    DosFile *file = dos_open("/dev/zero", DosOpen::Read, DosText::Utf8);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(dos_isfile(file));
    char buf[256];
    // A hundred pieces show that reading goes on past the first one. Each starts with a zero byte
    // of the device, so it is the result of dos_gets, and not the text, that says something was
    // read.
    for (int piece = 0; piece < 100; ++piece) {
        ASSERT_NE(dos_gets(buf, sizeof buf, file), nullptr);
        EXPECT_EQ(buf[0], '\0');
    }
    dos_close(file);
}

}  // namespace
