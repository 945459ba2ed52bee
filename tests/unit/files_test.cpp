/*
 * Runs the editor's load and save commands from typed keys to the bytes on disk. Keys are queued
 * first and handed to the machine one per idle point while cmdsave or cmdload runs its prompts;
 * fileread is called directly where the prompts do not matter. The outcome is read from the shared
 * editor state `ed`, the title row, the console messages and the files in a temporary folder.
 * Saved lines always have the Sheet's full width of 78 bytes plus a line end, and a load has to
 * report whatever it could not keep.
 */
#include "editor_fixture.h"

#include "../scratchmounts.h"
#include "../tempfolder.h"
#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "widgets/lineedit.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
#include "sheet/sheetfile.h"
#include "sheet/undo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string KANJI = "\x8A\xBF\x8E\x9A";  // 漢字
const std::string CRLF = "\r\n";

class FilesTest : public EditorTest {
protected:
    // Runs after the EditorTest constructor, which has already initialised the editor state and
    // the sheet sizes.
    FilesTest() {
        setzones();
        mouseinit();
        dispstatus();
    }

    // A Sheet line as the file form holds it.
    std::string line(int n) const { return std::string(sheetfileline(n), ed.sheetWidth); }
    // Takes at most 78 bytes; a longer text would make the unsigned subtraction wrap round. It
    // counts bytes and not characters, so KANJI uses up four.
    static std::string padded(const std::string &text) { return text + std::string(78 - text.size(), ' '); }
    // Puts `text` on Sheet line n and raises the extent, as drawing does.
    void draw(int n, const std::string &text) {
        // Overwrites only as many bytes as `text` has, and the rest of the line keeps what stood
        // there. Nothing is checked, so the text has to fit.
        std::memcpy(ed.sheet + n * ed.sheetWidth, text.data(), text.size());
        ed.sheetUsedLines = std::max<std::int16_t>(ed.sheetUsedLines, static_cast<std::int16_t>(n + 1));
        ed.sheetHighOffset = static_cast<std::int16_t>(ed.sheetUsedLines * ed.sheetWidth - 1);
        ed.modified = 1;
    }
    // Looks through all console output since the test began or since the last console.clear(), so
    // tests that repeat a command clear it first.
    bool said(const char *message) const { return host.console.find(message) != std::string::npos; }
    // The keys are queued before the command starts, and they must match its questions exactly. A
    // key left over means a question did not come; a missing one ends the command with
    // InputExhausted.
    void save(const std::string &keys) {
        typeKeys(keys);
        cmdsave();
        EXPECT_TRUE(host.input.empty()) << "keys left unread";
    }
    void load(const std::string &keys) {
        typeKeys(keys);
        cmdload();
        EXPECT_TRUE(host.input.empty()) << "keys left unread";
    }
    // The 30 columns of the top row that show the file name, cut if it is longer.
    std::string titlename() const { return rowText(0, 43, 72); }

    TempFolder folder;
};

TEST_F(FilesTest, ASavedSheetIsItsLinesOfTheFullWidthEachWithCrLf) {
    draw(0, "ab" + KANJI);
    draw(2, "  end   ");
    EXPECT_EQ(ed.sheetUsedLines, 3);
    const std::string name = folder.path("pic.txt");
    save(name + "\r");
    EXPECT_EQ(folder.read("pic.txt"), padded("ab" + KANJI) + CRLF + padded("") + CRLF + padded("  end") + CRLF);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(std::string(ed.fileName), name);
    EXPECT_EQ(titlename(), padded(name).substr(0, 30));
    EXPECT_TRUE(said(MSG_SAVE_DONE));
    EXPECT_EQ(std::string(ed.fileHistory[0]), name);
}

TEST_F(FilesTest, AFileOfFullLinesLoadsAndSavesBackByteForByte) {
    std::string contents;
    // 51 lines are exactly what the Sheet holds. Their content mixes kanji pairs, half-width kana
    // and a tab, none of which may be changed on the way in or out.
    for (int i = 0; i < 51; i++) contents += padded(std::to_string(i) + " " + KANJI + "\xB1\xB2 \t|") + CRLF;
    const std::string in = folder.write("in.txt", contents);
    load(in + "\r");
    EXPECT_EQ(ed.sheetUsedLines, 51);
    EXPECT_EQ(ed.sheetHighOffset, 51 * 78 - 1);
    EXPECT_FALSE(said(MSG_LOAD_TOO_BIG));
    EXPECT_FALSE(said(MSG_LOAD_CUT_SHORT));
    // The 1Ah key empties the name field, which by now offers the name of the loaded file. Without
    // it the new name would not stand alone.
    save("\x1a" + folder.path("out.txt") + "\r");
    EXPECT_EQ(folder.read("out.txt"), contents);
}

// The snapshots belong to the drawing that was there before the load: an undo
// after it must not write those lines into the loaded file.
TEST_F(FilesTest, ALoadEmptiesTheUndoSnapshots) {
    draw(1, "before");
    undosave(1, 1, UNDO_FIRST);
    draw(1, "edited");
    // Cleared so that the load does not stop to ask about unsaved changes.
    ed.modified = 0;
    const std::string in = folder.write("in.txt", padded("loaded 0") + CRLF + padded("loaded 1") + CRLF);
    load(in + "\r");
    undo();
    EXPECT_EQ(line(1), padded("loaded 1"));
    EXPECT_EQ(ed.modified, 0);
}

TEST_F(FilesTest, ReadingTakesAnyTextFileOneLinePerSheetLine) {
    struct Case {
        const char *what;
        std::string contents;
        std::vector<std::string> lines;
        // False when something in the file did not reach the Sheet; sheetCutShort and the
        // cut-short message have to agree with it.
        bool whole;
    };
    // The line is read in pieces of at most 255 bytes, so the first piece is all "a" and the
    // second all "b". Each fills a Sheet line of its own: 78 of the 255 are kept, then the 45.
    const std::string l300 = std::string(255, 'a') + std::string(45, 'b');
    // Trailing blanks beyond column 78 do not count as a loss, any other byte there does. The text
    // with a NUL is given its length, 11, because a plain literal would end at that NUL.
    const Case cases[] = {
        {"short lines, CR LF", "ab\r\ncd\r\n", {"ab", "cd"}, true},
        {"a lone LF ends a line", "ab\ncd\n", {"ab", "cd"}, true},
        {"a last line without a line end", "ab\r\ncd", {"ab", "cd"}, true},
        {"a 300-byte line fills two lines",
         l300 + CRLF + "z\r\n",
         {std::string(78, 'a'), std::string(45, 'b'), "z"},
         false},
        {"a line longer than the width is cut", std::string(80, 'w') + CRLF, {std::string(78, 'w')}, false},
        {"spaces past the width are no loss", std::string(78, 'w') + "  \r\n", {std::string(78, 'w')}, true},
        {"a NUL ends the line's text", std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef"}, false},
        {"1Ah ends the file",
         "ab\r\ncd\x1a"
         "ef\r\n",
         {"ab", "cd"},
         false},
        {"a 1Ah as the very last byte loses nothing", "ab\r\n\x1a", {"ab"}, true},
        {"an empty file", "", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with "#" so that any byte the load fails to overwrite shows up, both within the
        // loaded lines and in the rest of the Sheet.
        std::memset(ed.sheet, '#', SHEET_BYTES);
        ed.modified = 1;
        host.console.clear();
        fileread(folder.write("f.txt", c.contents).c_str());
        const int n = static_cast<int>(c.lines.size());
        EXPECT_EQ(ed.sheetUsedLines, n);
        // An empty file gives a high offset of 0; the usual formula would give -1.
        EXPECT_EQ(ed.sheetHighOffset, n > 0 ? n * 78 - 1 : 0);
        for (int i = 0; i < n; i++) EXPECT_EQ(line(i), padded(c.lines[i])) << i;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(ed.sheet) + n * 78, SHEET_BYTES - n * 78),
                  std::string(SHEET_BYTES - n * 78, ' '));
        EXPECT_EQ(ed.modified, 0);
        EXPECT_EQ(ed.sheetCutShort, c.whole ? 0 : 1);
        EXPECT_EQ(said(MSG_LOAD_CUT_SHORT), !c.whole);
        EXPECT_FALSE(said(MSG_LOAD_TOO_BIG));
    }
}

// The limit is 51 lines. At the limit the file loads without a message; one line more, and the
// first 51 are kept while the rest is reported.
TEST_F(FilesTest, OneLineMoreThanTheSheetHoldsIsTooBig) {
    std::string full;
    for (int i = 0; i < 51; i++) full += std::to_string(i) + CRLF;
    fileread(folder.write("full.txt", full).c_str());
    EXPECT_EQ(ed.sheetUsedLines, 51);
    EXPECT_FALSE(said(MSG_LOAD_TOO_BIG));
    EXPECT_EQ(ed.sheetCutShort, 0);

    // Even an empty line is one too many.
    fileread(folder.write("more.txt", full + CRLF).c_str());
    EXPECT_TRUE(said(MSG_LOAD_TOO_BIG));
    EXPECT_FALSE(said(MSG_LOAD_CUT_SHORT)) << "the too-big message says it already";
    EXPECT_EQ(ed.sheetUsedLines, 51);
    EXPECT_EQ(line(50), padded("50"));
    EXPECT_EQ(ed.sheetCutShort, 1);
    EXPECT_EQ(host.waitedUnits(), 30);
}

TEST_F(FilesTest, ANameThatCannotBeReadLeavesTheSheetButBecomesTheName) {
    draw(0, "kept");
    const std::string name = folder.path("missing.txt");
    // The "y" answers the question about unsaved changes, which comes because draw() set the
    // modified mark.
    load("y" + name + "\r");
    EXPECT_TRUE(said(MSG_LOAD_FAILED));
    EXPECT_EQ(line(0), padded("kept"));
    // The old drawing is still there and still unsaved, so the mark must survive although the file
    // name has already changed.
    EXPECT_EQ(ed.modified, 1);
    EXPECT_EQ(std::string(ed.fileName), name);
    EXPECT_EQ(ed.topLineOffset, -1);
}

TEST_F(FilesTest, LoadOverChangesAsksFirst) {
    draw(0, "mine");
    const std::string name = folder.write("other.txt", "theirs\r\n");
    // After "n" the command ends without asking for a name; a prompt for one would find no keys
    // left.
    load("n");
    EXPECT_EQ(line(0), padded("mine"));
    EXPECT_EQ(ed.fileName[0], '\0');
    load("y" + name + "\r");
    EXPECT_EQ(line(0), padded("theirs"));
    EXPECT_EQ(ed.modified, 0);
}

// The Sheet has unsaved changes in both rounds, and they must still be marked as unsaved
// afterwards.
TEST_F(FilesTest, EscOrAnEmptyNameSavesNothing) {
    draw(0, "x");
    for (const std::string &keys : {std::string("\x1b"), std::string("\r")}) {
        save(keys);
        EXPECT_EQ(ed.modified, 1);
        EXPECT_TRUE(fs::is_empty(folder.root()));
    }
}

// The file is created with no bytes in it, but the save is neither announced nor is the name taken
// over.
TEST_F(FilesTest, AnEmptySheetSavesAnEmptyFileWithoutAWord) {
    save(folder.path("empty.txt") + "\r");
    EXPECT_TRUE(fs::exists(folder.path("empty.txt")));
    EXPECT_EQ(folder.read("empty.txt"), "");
    EXPECT_FALSE(said(MSG_SAVE_DONE));
    EXPECT_EQ(ed.fileName[0], '\0');
}

TEST_F(FilesTest, TheReplaceQuestionGuardsAnExistingFile) {
    struct Case {
        const char *what;
        std::string answer;
        std::string expected;
    };
    // In the second case Esc and "x" are passed over and "N" is the answer, so capital and small
    // letters both work. None of these answers asks for a backup, so no pic.BAK may appear.
    const Case cases[] = {
        {"N keeps the old file", "n", "old\r\n"},
        {"Esc and other keys ask again", "\x1bxN", "old\r\n"},
        {"U replaces it", "u", padded("new") + CRLF},
        {"Enter takes the highlighted U", "\r", padded("new") + CRLF},
    };
    draw(0, "new");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Put back to its old content in each round, as the cases that replace it would otherwise
        // feed the next one.
        const std::string name = folder.write("pic.txt", "old\r\n");
        save("\x1a" + name + "\r" + c.answer);
        EXPECT_EQ(folder.read("pic.txt"), c.expected);
        EXPECT_FALSE(fs::exists(folder.path("pic.BAK")));
    }
}

TEST_F(FilesTest, AnEndWhileTheReplaceQuestionWaitsLeavesNoFileOpen) {
    // The question waits for input that never comes; the end unwinds through
    // it. The sanitizer build reports a file left open as a leak.
    const std::string name = folder.write("pic.txt", "old\r\n");
    // The keys stop right after the name, so the question finds the queue empty and the host
    // throws InputExhausted out of it.
    typeKeys(name + "\r");
    EXPECT_THROW(cmdsave(), InputExhausted);
    EXPECT_EQ(folder.read("pic.txt"), "old\r\n");
}

TEST_F(FilesTest, BackupNamesComeFromTheFilesOwnName) {
    struct Case {
        std::string name, backup;
    };
    fs::create_directory(folder.path("art.d"));
    // The name is cut at the first dot of its last part, so "old.draw.txt" gives "old.BAK". A dot
    // in a folder's name does not count: "art.d/pic" keeps its folder and becomes "art.d/pic.BAK".
    const Case cases[] = {
        {"report.txt", "report.BAK"},
        {"report", "report.BAK"},
        {"old.draw.txt", "old.BAK"},
        {"art.d/pic", "art.d/pic.BAK"},
    };
    draw(0, "new");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A backup from before already exists in each case, and "b" must replace it with the
        // file's content from just before this save.
        folder.write(c.backup, "older backup\r\n");
        const std::string name = folder.write(c.name, "old\r\n");
        save("\x1a" + name + "\rb");
        EXPECT_EQ(folder.read(c.backup), "old\r\n");
        EXPECT_EQ(folder.read(c.name), padded("new") + CRLF);
    }
    EXPECT_FALSE(fs::exists(folder.path("art.BAK")));
}

// A failed save changes nothing: the older backup stays until the new one
// exists, and what stands at the backup name is never removed.
TEST_F(FilesTest, AFailedSaveWithABackupKeepsTheOlderBackup) {
    if (!ScratchMounts::refused().empty()) GTEST_SKIP() << ScratchMounts::refused();
    ScratchMounts mounts;
    const fs::path disk = mounts.tmpfs(folder.root() / "disk", 64);
    std::ofstream(disk / "art.txt", std::ios::binary) << "old\r\n";
    std::ofstream(disk / "art.BAK", std::ios::binary) << "older\r\n";
    // A folder at the backup's name makes the backup impossible for pic.txt, while art.txt fails
    // for want of space. The loop below checks both failures.
    fs::create_directory(folder.path("pic.BAK"));
    const std::string pic = folder.write("pic.txt", "old\r\n");
    // The disk is filled only after both old files are on it. From here on there is no room for
    // the new content.
    ScratchMounts::fill(disk);
    for (int n = 0; n < 51; n++) draw(n, "new");
    for (const std::string &name : {(disk / "art.txt").string(), pic}) {
        SCOPED_TRACE(name);
        host.console.clear();
        save("\x1a" + name + "\rb");
        // The same message for both causes, and the drawing stays marked as unsaved so that it can
        // be saved elsewhere.
        EXPECT_TRUE(said(MSG_SAVE_FAILED));
        EXPECT_EQ(ed.modified, 1);
    }
    auto read = [](const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(disk / "art.txt"), "old\r\n");
    EXPECT_EQ(read(disk / "art.BAK"), "older\r\n");
    EXPECT_EQ(folder.read("pic.txt"), "old\r\n");
    EXPECT_TRUE(fs::is_directory(folder.path("pic.BAK")));
}

// Whatever bears the name is asked about, not only a file that can be read:
// a link that leads nowhere creates its target only after U.
TEST_F(FilesTest, TheReplaceQuestionComesWheneverTheNameExists) {
    draw(0, "new");
    const std::string unreadable = folder.write("unreadable.txt", "old\r\n");
    // Leaves only the right to write, so trying to open the file for reading would not be a sound
    // way to find out whether it exists.
    fs::permissions(unreadable, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    fs::create_symlink("nowhere.txt", folder.path("dangling.txt"));
    for (const std::string &name : {unreadable, folder.path("dangling.txt")}) {
        SCOPED_TRACE(name);
        host.console.clear();
        save("\x1a" + name + "\rn");
        EXPECT_TRUE(said(MSG_ASK_REPLACE));
        EXPECT_EQ(ed.modified, 1);
    }
    EXPECT_EQ(folder.read("unreadable.txt"), "old\r\n");
    // Asking alone must not create the link's target, which a trial open for writing would have
    // done.
    EXPECT_FALSE(fs::exists(folder.path("nowhere.txt")));
    // The same link again, now answered with "u": the target is created and the link remains a
    // link.
    save("\x1a" + folder.path("dangling.txt") + "\ru");
    EXPECT_TRUE(fs::is_symlink(folder.path("dangling.txt")));
    EXPECT_EQ(folder.read("nowhere.txt"), padded("new") + CRLF);
}

TEST_F(FilesTest, ABackupThatCannotBeMadeAbandonsTheSave) {
    draw(0, "new");
    // The backup of pic.BAK would be the file itself.
    const std::string name = folder.write("pic.BAK", "old\r\n");
    save(name + "\rb");
    EXPECT_TRUE(said(MSG_SAVE_FAILED));
    // Nothing was written once the backup had failed, and the name that was typed is not taken
    // over as the current one.
    EXPECT_EQ(folder.read("pic.BAK"), "old\r\n");
    EXPECT_EQ(ed.modified, 1);
    EXPECT_EQ(ed.fileName[0], '\0');
}

TEST_F(FilesTest, AFailedSaveLeavesTheOldFileTheStateAndTheTitle) {
    draw(0, "new");
    // Sets a current name without a save or load, and disptitle() brings the title into line with
    // it. Both must come through each failed save unchanged.
    std::strcpy(ed.fileName, "before.txt");
    disptitle();
    const std::string title = titlename();
    folder.write("plain", "a file, not a folder\r\n");
    fs::create_directory(folder.path("folder"));
    struct Case {
        std::string name, keys;
    };
    // Only an existing file that can be read is asked about.
    const Case cases[] = {
        {folder.path("plain/pic.txt"), "\r"},
        {folder.path("folder"), "\r"},
        {folder.path("no/pic.txt"), "\r"},
        // A device is written in place; every write to this one fails.
        {"/dev/full", "\ru"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.console.clear();
        // 1Ah first clears the offered "before.txt" from the field. The state must still hold that
        // name when the save has failed.
        save("\x1a" + c.name + c.keys);
        EXPECT_TRUE(said(MSG_SAVE_FAILED));
        EXPECT_FALSE(said(MSG_SAVE_DONE));
        EXPECT_EQ(ed.modified, 1);
        EXPECT_EQ(std::string(ed.fileName), "before.txt");
        EXPECT_EQ(titlename(), title);
    }
    EXPECT_EQ(folder.read("plain"), "a file, not a folder\r\n");
    EXPECT_TRUE(fs::is_directory(folder.path("folder")));
}

TEST_F(FilesTest, SavingThroughALinkKeepsTheLinksAndChangesWhatTheyShare) {
    draw(0, "new");
    const std::string target = folder.write("target.txt", "old\r\n");
    // Two kinds of sharing are tested in turn: this symbolic link has to be followed, and the hard
    // link made further down must still share its content after the save, which the link count of
    // 2 shows.
    fs::create_symlink(target, folder.path("link.txt"));
    save(folder.path("link.txt") + "\ru");
    EXPECT_TRUE(fs::is_symlink(folder.path("link.txt")));
    EXPECT_EQ(folder.read("target.txt"), padded("new") + CRLF);

    draw(0, "newer");
    fs::create_hard_link(target, folder.path("hard.txt"));
    save("\x1a" + folder.path("hard.txt") + "\ru");
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(folder.read("target.txt"), padded("newer") + CRLF);
    EXPECT_EQ(ed.modified, 0);
}

TEST_F(FilesTest, ReplacingAFileReadCutShortWarnsFirst) {
    // 90 bytes on a line of 78 lose twelve, so saving over this same file would destroy what the
    // Sheet never held.
    const std::string name = folder.write("long.txt", std::string(90, 'w') + CRLF);
    load(name + "\r");
    EXPECT_EQ(ed.sheetCutShort, 1);
    host.console.clear();
    std::string warned;
    typeKeys("\x1a" + name + "\r");
    // Queued behind the name and its Enter, so it runs at the idle point where the replace
    // question waits. It records the bottom row as the user sees it and then answers "n".
    host.input.push_back([&](Machine &m) {
        warned = rowText(24, 0, 39);
        m.keyboard.enter("n");
    });
    cmdsave();
    EXPECT_EQ(folder.read("long.txt"), std::string(90, 'w') + CRLF);
    // The console was cleared after the load, so this message comes from the save.
    EXPECT_TRUE(said(MSG_LOAD_CUT_SHORT));
    EXPECT_NE(warned, std::string(40, ' '));

    // Once saved, the file holds the Sheet and the warning is gone.
    save("\ru");
    // "\r" alone accepted the offered name and "u" replaced the file. From now on file and Sheet
    // agree, and the next save has nothing to warn of.
    EXPECT_EQ(ed.sheetCutShort, 0);
}

TEST_F(FilesTest, TheSavePromptOffersTheLastNameCutToWhatItsRowShows) {
    draw(0, "x");
    const std::string longName = folder.path(std::string(70, 'n'));
    // Puts the name in the history, from where the prompt takes the one it offers.
    pushhistory(longName.c_str(), ed.fileHistory);
    const std::string before = rowText(23);
    std::string field, row23;
    // Runs while the prompt waits with the offered name in its field, reads both rows, and accepts
    // the name with Enter.
    host.input.push_back([&](Machine &m) {
        field = rowText(22, 19, 79);
        row23 = rowText(23);
        m.keyboard.enter('\r');
    });
    // Adds no keys of its own; the one queued above is all the prompt gets.
    save("");
    // 61 bytes fill the row from the field's column 19 to its end.
    const std::string kept = longName.substr(0, 61);
    // The name used is the one that was visible. Columns 19 to 79 are 61 bytes, and the file is
    // saved under just those.
    EXPECT_EQ(std::string(ed.fileName), kept);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(field, kept);
    EXPECT_EQ(row23, before) << "nothing ran on to the next row";
}

TEST_F(FilesTest, ANameWithNoFormOnDiskIsRefusedNotMangled) {
    draw(0, "x");
    // 85h 40h is a pair no character stands for.
    const std::string bad = folder.path("a\x85\x40.txt");
    save(bad + "\r");
    EXPECT_TRUE(said(MSG_SAVE_FAILED));
    EXPECT_EQ(ed.modified, 1);
    // The failed save left the drawing modified, so the load asks first and needs the "y".
    load("y" + bad + "\r");
    EXPECT_TRUE(said(MSG_LOAD_FAILED));
    // Neither command may leave a file behind under a name with the bad pair dropped or replaced.
    EXPECT_TRUE(fs::is_empty(folder.root()));
}

}  // namespace

// UTF-8 files: each line as text of `sjisWidth` Shift-JIS bytes padded to the width.
static std::string utf8line(const std::string &text, int sjisWidth) { return text + std::string(78 - sjisWidth, ' '); }

TEST_F(FilesTest, WithUtf8FilesAFileLoadsAndSavesBackByteForByteKeepingItsLineEnds) {
    ed.utf8Files = 1;
    // 漢字, half-width ｱ, a backslash and a tilde, and a NEC row-13 symbol ①.
    const std::string text = "ab\xE6\xBC\xA2\xE5\xAD\x97\xEF\xBD\xB1\\~\xE2\x91\xA0";
    // Eleven bytes in Shift-JIS: two letters, four for the kanji, one for the kana, two signs and
    // two for the symbol. That is why the UTF-8 line above is padded as if it were 11 wide,
    // whatever its length in UTF-8.
    const std::string sjis = "ab" + KANJI + "\xB1\\~\x87\x40";
    for (const char *end : {"\r\n", "\n"}) {
        SCOPED_TRACE(std::string(end) == "\n" ? "LF" : "CR LF");
        const std::string contents = utf8line(text, 11) + end + utf8line("", 0) + end + utf8line("  end", 5) + end;
        const std::string in = folder.write("in.txt", contents);
        host.console.clear();
        load(in + "\r");
        EXPECT_EQ(ed.sheetUsedLines, 3);
        EXPECT_EQ(line(0), padded(sjis));
        EXPECT_EQ(line(2), padded("  end"));
        EXPECT_EQ(ed.sheetCutShort, 0);
        EXPECT_FALSE(said(MSG_LOAD_LOOKS_UTF8));
        // A name of its own for each line end, so the second round meets no existing file and no
        // replace question.
        const std::string out = std::string("out") + (std::string(end) == "\n" ? "-lf" : "-crlf") + ".txt";
        save("\x1a" + folder.path(out) + "\r");
        // The load remembers which line end the file had, and the save uses it again; an LF file
        // must not come back with CR LF.
        EXPECT_EQ(folder.read(out), contents);
        EXPECT_TRUE(said(MSG_SAVE_DONE));
    }
}

// Nothing was loaded here whose line ends could be kept, so CR LF is used. The padding counts
// Shift-JIS bytes: "x" and two kanji make 5.
TEST_F(FilesTest, WithUtf8FilesANewDrawingIsSavedWithCrLf) {
    ed.utf8Files = 1;
    draw(0, "x" + KANJI);
    save(folder.path("new.txt") + "\r");
    EXPECT_EQ(folder.read("new.txt"), utf8line("x\xE6\xBC\xA2\xE5\xAD\x97", 5) + CRLF);
}

TEST_F(FilesTest, WithUtf8FilesACharacterWithNoShiftJisFormIsGetaAndCounted) {
    ed.utf8Files = 1;
    // An emoji, a Korean syllable and one byte of no UTF-8 character.
    const std::string in = folder.write("odd.txt", "a\xF0\x9F\x98\x80"
                                                   "b\xEA\xB0\x80\xFF"
                                                   "c\r\n");
    load(in + "\r");
    // Each of the three becomes one geta mark, 81h ACh, no matter how many bytes it had: four,
    // three and one.
    EXPECT_EQ(line(0), padded("a\x81\xAC"
                              "b\x81\xAC\x81\xAC"
                              "c"));
    char expected[100];
    std::snprintf(expected, sizeof expected, MSG_LOAD_UNCONVERTED, 3);
    EXPECT_TRUE(said(expected)) << host.console;
    // Replaced characters are counted in their own message and do not mark the Sheet as cut short.
    EXPECT_EQ(ed.sheetCutShort, 0);
}

TEST_F(FilesTest, WithUtf8FilesACodeWithNoCharacterIsSavedAsGetaAndCounted) {
    ed.utf8Files = 1;
    // An empty NEC row, and a lead byte of no character, which takes the
    // space after it as the editor shows the line.
    draw(0, "\x85\x40z\xFD");
    save(folder.path("odd.txt") + "\r");
    // Two geta marks for two codes. The first code takes two bytes, "z" one, and FDh with the
    // blank after it two, so 5 of the 78 are used and 73 blanks follow.
    EXPECT_EQ(folder.read("odd.txt"), utf8line("\xE3\x80\x93z\xE3\x80\x93", 5) + CRLF);
    char expected[100];
    std::snprintf(expected, sizeof expected, MSG_SAVE_UNCONVERTED, 2);
    EXPECT_TRUE(said(expected)) << host.console;
    // The save counts as done in spite of the replacements.
    EXPECT_EQ(ed.modified, 0);
}

TEST_F(FilesTest, AUtf8FileLoadedAsShiftJisNamesTheOption) {
    struct Case {
        const char *what;
        std::string contents;
        bool hinted;
    };
    // The hint needs text that is valid UTF-8 and does not read as Shift-JIS. The first case read
    // as Shift-JIS is E6BC, A2, E5AD and then 97h, a lead byte with nothing to pair with. The
    // second splits evenly into E381, 82E3 and 8184, so nothing looks wrong and no hint comes.
    const Case cases[] = {
        {"Japanese in UTF-8", "\xE6\xBC\xA2\xE5\xAD\x97\r\n", true},
        {"UTF-8 that reads as valid pairs", "\xE3\x81\x82\xE3\x81\x84\r\n", false},
        {"Shift-JIS", KANJI + "\xB1\r\n", false},
        {"ASCII only", "abc\r\n", false},
        {"not UTF-8 at all", "\xFF\xFE\r\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.console.clear();
        fileread(folder.write("f.txt", c.contents).c_str());
        EXPECT_EQ(said(MSG_LOAD_LOOKS_UTF8), c.hinted);
    }
    // With the option already on, the same bytes are converted and the hint would be pointless.
    ed.utf8Files = 1;
    host.console.clear();
    fileread(folder.write("f.txt", cases[0].contents).c_str());
    EXPECT_FALSE(said(MSG_LOAD_LOOKS_UTF8));
    EXPECT_EQ(line(0), padded(KANJI));
}
