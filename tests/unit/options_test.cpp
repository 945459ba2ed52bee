/*
 * Checks how start-up options from a configuration file and the command line end up in the shared
 * editor state `ed`, the console text and the exit status. Tests go through `read`, which runs the
 * option reader alone, or `start`, which runs the whole start-up; both turn the exceptions that
 * stand for a program's end into numbers. Each test works in a temporary current folder, where
 * configuration files and drawings are found by plain name. `ed` outlives a run, so tests that
 * compare several runs from a fresh state call `initstate` between them.
 */
#include "editor_fixture.h"

#include "../tempfolder.h"
#include "program/main.h"
#include "core/messages.h"
#include "core/options.h"
#include "error_end.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both constants are Shift-JIS bytes: the kanji takes two, which fill a palette cell, and the
// half-width kana takes one.
const std::string KANJI = "\x8A\xBF";  // 漢
const std::string HALF_A = "\xB1";     // ｱ, half-width

// Console text of a message that takes one number.
std::string withnumber(const char *format, int n) {
    char text[200];
    std::snprintf(text, sizeof text, format, n);
    return asConsole(text);
}
// Console text of a message that takes two names.
std::string withnames(const char *format, const char *first, const char *second) {
    char text[400];
    std::snprintf(text, sizeof text, format, first, second);
    return asConsole(text);
}
// The newline is added before the conversion, so it is turned into console form together with the
// message.
std::string line(const char *message) { return asConsole((std::string(message) + "\n").c_str()); }

std::string cell(int page, int index) {
    // The explicit length of 2 takes both bytes of the cell without looking for a terminator.
    return std::string(reinterpret_cast<const char *>(ed.palette[page][index]), 2);
}
std::string page(int n) {
    std::string cells;
    for (int i = 0; i < PALETTE_CELLS; i++) cells += cell(n, i);
    return cells;
}
// A page as its cells: single bytes followed by a space each.
std::string singles(const std::string &text) {
    // "AB" becomes "A B " and is then padded with spaces to a full page. The text must hold
    // single-byte characters and no more than PALETTE_CELLS of them, because the subtraction is
    // unsigned and would wrap round.
    std::string cells;
    for (char c : text) cells += std::string{c, ' '};
    return cells + std::string(2 * (PALETTE_CELLS - text.size()), ' ');
}

// Runs in a folder of its own, as the editor runs in the current folder.
class OptionsTest : public EditorTest {
protected:
    // The old folder is stored before the change. The destructor goes back to it before the
    // `folder` member is destroyed, so the temporary folder is no longer the current one by then.
    OptionsTest() : before(fs::current_path()) { fs::current_path(folder.root()); }
    ~OptionsTest() override { fs::current_path(before); }

    // readoptions on `args` (the program name added), the result or, for an
    // end of the program, its exit code plus 100.
    int read(const std::vector<std::string> &args) {
        setargv(args);
        try {
            return readoptions(static_cast<int>(arguments.size()), pointers.data());
        } catch (const MachineExit &e) {
            // The offset keeps an exit apart from a normal return: --help ends the program with
            // code 0 and shows as 100, while a successful reading shows as 0.
            return 100 + e.code;
        }
    }
    // The whole start-up on `args`: the exit code, or -1 when the editor
    // reached its first wait for input.
    int start(const std::vector<std::string> &args) {
        setargv(args);
        try {
            tebramain(static_cast<int>(arguments.size()), pointers.data());
        } catch (const MachineExit &e) {
            // A start-up that succeeds goes on to wait for keys, so running out of them is the
            // expected end and is caught as -1. Keys queued with `typeKeys` before the call are
            // used up first.
            return e.code;
        } catch (const InputExhausted &) {}
        return -1;
    }

    // argv as the editor gets it: the program name, then `args`, then NULL.
    void setargv(const std::vector<std::string> &args) {
        arguments.assign(1, "tebra");
        arguments.insert(arguments.end(), args.begin(), args.end());
        pointers.clear();
        // The pointers are taken only once `arguments` is complete, since adding a string could
        // move the others and leave earlier pointers dangling. The closing null is not part of the
        // count passed as argc, which comes from `arguments`.
        for (std::string &a : arguments) pointers.push_back(a.data());
        pointers.push_back(nullptr);
    }

    TempFolder folder;
    fs::path before;
    // Owns the bytes that `pointers` refers to, so both have to stay unchanged while the program
    // runs on them.
    std::vector<std::string> arguments;
    std::vector<char *> pointers;
};

// One row of the table: the files to write, the arguments to pass, then the exact console text and
// the status expected. `check` looks at `ed` afterwards, also in rows that fail, because options
// that were accepted keep their effect when another one is refused.
struct OptionCase {
    const char *name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // name, contents
    std::string console;
    int status;
    std::function<void()> check;
};

TEST_F(OptionsTest, EdgeCasesOfTheConfigurationAndTheCommandLine) {
    const std::string M1 = line(MSG_OPT_BAD_COMMAND);
    const std::string M2 = line(MSG_OPT_BAD_COLOUR);
    const std::string WIDTH = withnumber(MSG_OPT_BAD_WIDTH, 80);
    const std::string SLASH = asConsole(MSG_OPT_NEEDS_SLASH);
    auto configline = [](int n) { return withnumber(MSG_OPT_CONFIG_LINE, n); };
    // Arguments are numbered from 1 without the program name, so b.txt after a.txt is argument 2.
    auto badargument = [](int n) { return withnumber(MSG_OPT_BAD_ARGUMENT, n); };
    std::string twenty;
    for (int i = 0; i < 20; i++) twenty += std::string{static_cast<char>('a' + i)} + "\n";
    const std::vector<OptionCase> cases = {
        {"/CK3 works as /ck3",
         {"/CK3"},
         {},
         "",
         0,
         [] {
             EXPECT_EQ(ed.colourText, 3);
             // The colour number is translated, not just shifted into place: 3 gives 0xC1. The
             // reversed attribute is the same value with 0x04 added, 0xC5.
             EXPECT_EQ(ed.attrText, 0xC1);
             EXPECT_EQ(ed.attrTextReverse, 0xC5);
         }},
        {"/FMYCONF reads MYCONF.cfg",
         {"/FMYCONF"},
         {{"MYCONF.cfg", "/w40\n"}, {"tebra.cfg", "/w50\n"}},
         "",
         0,
         [] { EXPECT_EQ(ed.sheetWidth, 40); }},
        {"/fmy.ini reads my.ini",
         {"/fmy.ini"},
         {{"my.ini", "/ck2\n"}, {"my.ini.cfg", "/ck5\n"}},
         "",
         0,
         [] { EXPECT_EQ(ed.colourText, 2); }},
        {"/f and a name apart read .cfg",
         {"/f", "name"},
         {{".cfg", "/w50\n"}},
         badargument(2) + SLASH,
         1,
         [] {
             // With nothing attached to /f the name is empty, so adding the extension gives
             // ".cfg", and the width of 50 comes from that file. The separate word is reported and
             // does not become the drawing's name.
             EXPECT_EQ(ed.sheetWidth, 50);
             EXPECT_STREQ(ed.fileName, "");
         }},
        {"/ck with no number is black",
         {"/ck"},
         {},
         "",
         0,
         [] {
             // A missing number counts as 0 and is no error, unlike the 8 in the next row.
             EXPECT_EQ(ed.colourText, 0);
             EXPECT_EQ(ed.attrText, 0x01);
         }},
        {"/ck8 keeps white",
         {"/ck8"},
         {},
         M2,
         1,
         [] {
             // A refused number leaves the colour as it was, here at its starting value of 7.
             EXPECT_EQ(ed.colourText, 7);
             EXPECT_EQ(ed.attrText, 0xE1);
         }},
        {"/w1", {"/w1"}, {}, WIDTH, 1, [] { EXPECT_EQ(ed.sheetWidth, 78); }},
        {"/w81", {"/w81"}, {}, WIDTH, 1, [] { EXPECT_EQ(ed.sheetWidth, 78); }},
        {"/x on line 3",
         {},
         {{"tebra.cfg", "; colours\n\n/x\n/cu4\n"}},
         M1 + configline(3),
         1,
         [] { EXPECT_EQ(ed.colourPreview, 4); }},
        {"cm 3 is an error line", {}, {{"tebra.cfg", "cm 3\n"}}, configline(1), 1, [] { EXPECT_EQ(ed.colourMenu, 2); }},
        {"two file arguments",
         {"a.txt", "b.txt"},
         {},
         badargument(2) + SLASH,
         1,
         [] { EXPECT_STREQ(ed.fileName, "a.txt"); }},
        {"the palette line with ｱ and 漢",
         {},
         {{"tebra.cfg", "/dot\n" + HALF_A + KANJI + "AB\n//\n"}},
         "",
         0,
         [] {
             // Four characters in five bytes fill four cells: the one-byte kana and letters are
             // each padded with a space, and the kanji needs no padding.
             EXPECT_EQ(cell(0, 0), HALF_A + " ");
             EXPECT_EQ(cell(0, 1), KANJI);
             EXPECT_EQ(cell(0, 2), "A ");
             EXPECT_EQ(cell(0, 3), "B ");
             for (int i = 4; i < PALETTE_CELLS; i++) EXPECT_EQ(cell(0, i), "  ");
             EXPECT_EQ(page(1), singles("")) << "every page cleared";
         }},
        {"a block of 20 lines",
         {},
         {{"tebra.cfg", "/dot\n" + twenty + "//\n/x\n"}},
         M1 + configline(23),
         1,
         [] {
             for (int p = 0; p < PALETTE_PAGES; p++)
                 EXPECT_EQ(page(p), singles(std::string{static_cast<char>('a' + p)})) << "page " << p;
         }},
        {"a block with no //",
         {},
         {{"tebra.cfg", "/ck3\n/dot\nxyz\n/ck5\n"}},
         "",
         0,
         [] {
             EXPECT_EQ(page(0), singles("xyz"));
             // Inside an open block an option line is ordinary palette text, so "/ck5" lands on
             // the second page and the colour stays at the 3 set before the block. Reaching the
             // end of the file without // is no error.
             EXPECT_EQ(page(1), singles("/ck5"));
             EXPECT_EQ(ed.colourText, 3);
         }},
        {"each block starts from a cleared palette",
         {},
         {{"tebra.cfg", "/dot\nAB\nCD\n//\n/dot\nE\n//\n"}},
         "",
         0,
         [] {
             EXPECT_EQ(page(0), singles("E"));
             // The first block had put "CD" on this page. It is blank now because the second /dot
             // wiped the palette before reading its own single line.
             EXPECT_EQ(page(1), singles(""));
         }},
        {"palette lines keep their case, option lines are lowered",
         {},
         {{"tebra.cfg", "/CM6\n/DOT\nAbC\n//\n"}},
         "",
         0,
         [] {
             EXPECT_EQ(ed.colourMenu, 6);
             // One menu colour is kept in several forms: the text attribute, its reversed twin and
             // a frame colour with a numbering of its own, where 6 becomes 3.
             EXPECT_EQ(ed.attrMenu, 0xA1);
             EXPECT_EQ(ed.attrMenuReverse, 0xA5);
             EXPECT_EQ(ed.gfxFrameColour, 3);
             EXPECT_EQ(page(0), singles("AbC"));
         }},
        {"spaces between an option and its value in the file",
         {},
         {{"tebra.cfg", "/w\t 40\n/cu -1\n"}},
         M2 + configline(2),
         1,
         [] { EXPECT_EQ(ed.sheetWidth, 40); }},
        {"a line of more than 79 characters reads as two",
         {},
         {{"tebra.cfg", "/ck3" + std::string(75, ' ') + "/w40\n/x\n"}},
         M1 + configline(3),
         1,
         [] {
             EXPECT_EQ(ed.colourText, 3);
             EXPECT_EQ(ed.sheetWidth, 40);
         }},
        {"the command line overrides the file",
         {"/ck5"},
         {{"tebra.cfg", "/ck2\n/w40\n"}},
         "",
         0,
         [] {
             // The file is applied first and the arguments after it, so the colour is replaced
             // while the width, which no argument names, stays as the file set it.
             EXPECT_EQ(ed.colourText, 5);
             EXPECT_EQ(ed.sheetWidth, 40);
         }},
        {"an earlier error still ends start-up", {"/ck9", "/ck3"}, {}, M2, 1, [] { EXPECT_EQ(ed.colourText, 3); }},
        {"a file error followed by sound lines still ends start-up",
         {},
         {{"tebra.cfg", "/w99\n/w40\n"}},
         WIDTH + configline(1),
         1,
         [] { EXPECT_EQ(ed.sheetWidth, 40); }},
        {"/dot and an empty option on the command line", {"/dot", "/"}, {}, M1 + M1, 1, [] {}},
        {"a file name 79 bytes long",
         {std::string(79, 'n')},
         {},
         "",
         0,
         [] { EXPECT_EQ(std::string(ed.fileName), std::string(79, 'n')); }},
        {"a file name 80 bytes long is refused",
         {std::string(80, 'n')},
         {},
         withnumber(MSG_OPT_NAME_TOO_LONG, 79),
         1,
         [] { EXPECT_STREQ(ed.fileName, ""); }},
        {"a configuration name too long with .cfg is refused",
         {"/f" + std::string(76, 'c')},
         {{"tebra.cfg", "/w40\n"}},
         withnumber(MSG_OPT_NAME_TOO_LONG, 79),
         1,
         [] { EXPECT_EQ(ed.sheetWidth, 40); }},
        {"--utf8 chooses UTF-8 files",
         {"a.txt", "--utf8"},
         {},
         "",
         0,
         [] {
             EXPECT_EQ(ed.utf8Files, 1);
             EXPECT_STREQ(ed.fileName, "a.txt");
         }},
        {"--utf8 before the file name",
         {"--utf8", "a.txt"},
         {},
         "",
         0,
         [] {
             EXPECT_EQ(ed.utf8Files, 1);
             EXPECT_STREQ(ed.fileName, "a.txt");
         }},
        {"/UTF8 on the command line", {"/UTF8"}, {}, "", 0, [] { EXPECT_EQ(ed.utf8Files, 1); }},
        {"/utf8 as a configuration line", {}, {{"tebra.cfg", "/UTF8\n"}}, "", 0, [] { EXPECT_EQ(ed.utf8Files, 1); }},
        {"/utf is no option", {"/utf"}, {}, M1, 1, [] { EXPECT_EQ(ed.utf8Files, 0); }},
        {"Shift-JIS files without the option", {"/w40"}, {}, "", 0, [] { EXPECT_EQ(ed.utf8Files, 0); }},
    };
    for (const OptionCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &f : c.files) folder.write(f.first, f.second);
        // Puts `ed` back to its starting values, without which a colour or width from the row
        // before would pass for this row's result.
        initstate();
        host.console.clear();
        EXPECT_EQ(read(c.args), c.status);
        EXPECT_EQ(host.console, c.console);
        c.check();
        // A tebra.cfg left behind would be picked up by later rows, since that name is read when
        // no /f gives another.
        for (const auto &f : c.files) fs::remove(folder.path(f.first));
    }
}

// On Unix a leading slash may begin a path or an option. An existing file counts as a name, and so
// does a new file whose folder exists, but a path into a missing folder is reported as a bad
// command. After "--" even "/w40" is a name.
TEST_F(OptionsTest, UnixPathsAndTheEndOfOptions) {
    const std::string art = folder.write("art.txt", "x\n");
    const std::string fresh = folder.path("new.txt");
    folder.write("my.cfg", "/w40\n");
    const std::string home = folder.path("home");
    fs::create_directory(home);
    // HOME is given a trailing slash on purpose: the expected name has one slash where the parts
    // join, not two.
    ASSERT_EQ(::setenv("HOME", (home + "/").c_str(), 1), 0);
    const std::string M1 = line(MSG_OPT_BAD_COMMAND);
    const struct {
        std::vector<std::string> args;
        std::string fileName;
        std::string console;
        int status;
        int width;
    } cases[] = {
        {{art}, art, "", 0, 78},
        {{fresh, "/w40"}, fresh, "", 0, 40},
        {{"/no-such-folder/art.txt"}, "", M1, 1, 78},
        {{"/f" + folder.path("my.cfg")}, "", "", 0, 40},
        {{"--", "/w40"}, "/w40", "", 0, 78},
        {{"/w40", "--", art}, art, "", 0, 40},
        {{"--", "a.txt", "--"}, "a.txt", asConsole(MSG_OPT_NEEDS_SLASH), 1, 78},
        {{"~/art.txt"}, home + "/art.txt", "", 0, 78},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        initstate();
        host.console.clear();
        EXPECT_EQ(read(c.args), c.status);
        EXPECT_EQ(ed.fileName, c.fileName);
        EXPECT_EQ(ed.sheetWidth, c.width);
        // Successful rows must print exactly the listed text. For failing rows it is enough that
        // the message appears somewhere in the output.
        if (c.status == 0)
            EXPECT_EQ(host.console, c.console);
        else
            EXPECT_NE(host.console.find(c.console), std::string::npos) << host.console;
    }
    // Without HOME there is nothing to put in place of "~", so the argument is refused with a
    // message of its own.
    ASSERT_EQ(::unsetenv("HOME"), 0);
    initstate();
    host.console.clear();
    EXPECT_EQ(read({"~/art.txt"}), 1);
    EXPECT_EQ(host.console, asConsole(MSG_OPT_NO_HOME));
}

TEST_F(OptionsTest, HelpVersionAndUnknownWords) {
    // Help wins over the words around it: /x would otherwise be reported as a bad command, yet the
    // console holds only the usage and help text, and the program ends with code 0.
    EXPECT_EQ(read({"/x", "--help", "a.txt"}), 100);
    EXPECT_EQ(host.console, asConsole((std::string(MSG_USAGE) + MSG_HELP).c_str()));
    EXPECT_TRUE(keysgivenback(machine));
    // Ties the help text to the options: each of these words has to appear in it, so rewording the
    // help must keep them.
    for (const char *words : {"--", "/f", "/ck", "/w", "/dot", "~/", "--utf8", "/utf8", "Ctrl+Z", "Ctrl+Y"})
        EXPECT_NE(std::string(MSG_HELP).find(words), std::string::npos) << words;

    host.console.clear();
    EXPECT_EQ(read({"--version"}), 100);
    EXPECT_EQ(host.console, "TEBRA 1.00\r\n");

    host.console.clear();
    // An unknown word goes to the error stream and leaves the console empty. The reader returns 1
    // here and does not exit, which `read` would show as 101. The a.txt before the word is not
    // kept as the file name.
    EXPECT_EQ(read({"a.txt", "--colour"}), 1);
    EXPECT_EQ(host.console, "");
    char unknown[200];
    std::snprintf(unknown, sizeof unknown, MSG_OPT_UNKNOWN, "--colour");
    EXPECT_EQ(host.errors, std::string(unknown) + MSG_USAGE);
    EXPECT_STREQ(ed.fileName, "");

    host.console.clear();
    EXPECT_EQ(read({"--", "--help"}), 0) << "a name after --";
    EXPECT_STREQ(ed.fileName, "--help");
}

// The number of lines follows from the width so that the sheet keeps its 4000 cells: 40 by 100 or
// 80 by 50.
TEST_F(OptionsTest, TheWidthSetsTheSheetsSizes) {
    EXPECT_EQ(start({"/w40"}), -1);
    EXPECT_EQ(ed.sheetLines, 100);
    EXPECT_EQ(ed.sheetWidth, 40);
    initstate();
    EXPECT_EQ(start({"/w80"}), -1);
    EXPECT_EQ(ed.sheetLines, 50);
}

TEST_F(OptionsTest, AConfiguredPaletteDrawsItsFirstCharacter) {
    folder.write("tebra.cfg", "/dot\nAZ\n//\n");
    // The queued Enter is the only key the editor gets. It draws the current character once, and
    // the next wait for input ends the run.
    typeKeys("\r");
    EXPECT_EQ(start({}), -1);
    const std::string sheet(reinterpret_cast<const char *>(ed.sheet), SHEET_BYTES);
    EXPECT_EQ(std::count(sheet.begin(), sheet.end(), 'A'), 1);
    // Together with the single 'A' this accounts for every byte of the sheet, so nothing else was
    // drawn.
    EXPECT_EQ(std::count(sheet.begin(), sheet.end(), ' '), SHEET_BYTES - 1);
    EXPECT_EQ(ed.currentChar[0], 'A');
}

// The second name is an error, but start-up ends only after the first file has been loaded and
// entered in the history. The keyboard must be handed back on this way out too, and the missing
// clear-screen sequence shows that the end came before the display was touched.
TEST_F(OptionsTest, TheNamedFileIsLoadedEvenWhenAnErrorEndsStartUp) {
    folder.write("a.txt", "hello\r\n");
    EXPECT_EQ(start({"a.txt", "b.txt"}), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(ed.sheet), 5), "hello");
    EXPECT_EQ(ed.sheetUsedLines, 1);
    EXPECT_STREQ(ed.fileHistory[0], "a.txt");
    EXPECT_TRUE(keysgivenback(machine));
    EXPECT_EQ(host.console.find("\x1b[2J"), std::string::npos) << "no screen set up";
}

TEST_F(OptionsTest, TheNamedFileStartsTheEditor) {
    folder.write("a.txt", "hello\r\n");
    EXPECT_EQ(start({"a.txt"}), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(ed.sheet), 5), "hello");
    EXPECT_STREQ(ed.fileName, "a.txt");
    EXPECT_STREQ(ed.fileHistory[0], "a.txt");
    // Loading fills the sheet without counting as a change, so quitting straight away would not
    // ask about discarding.
    EXPECT_EQ(ed.modified, 0);
    EXPECT_NE(sjisRow(0).find("a.txt"), std::string::npos) << "the title shows the name";
}

// The load at start-up says nothing before the screen is set up, which would
// wipe it: its notes on the encoding come once, after the first mode name,
// which blanks the message row.
TEST_F(OptionsTest, TheNamedFilesEncodingNotesShowOnceOnTheFirstScreen) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::string note;
    };
    const Case cases[] = {
        {"a UTF-8 file read as Shift-JIS", {"a.txt"}, MSG_LOAD_LOOKS_UTF8},
        {"a character with no Shift-JIS form", {"--utf8", "a.txt"}, withnumber(MSG_LOAD_UNCONVERTED, 1)},
    };
    // Both kanji have a Shift-JIS form and the emoji has none, which is why the --utf8 row expects
    // a count of 1. Read without the option, the same bytes bring the note that the file looks
    // like UTF-8.
    folder.write("a.txt", "\xE6\xBC\xA2\xE5\xAD\x97\xF0\x9F\x98\x80\r\n");  // 漢字 and an emoji
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.console.clear();
        EXPECT_EQ(start(c.args), -1);
        const std::string note = asConsole(c.note.c_str());
        const std::size_t first = host.console.find(note);
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(host.console.find(note, first + 1), std::string::npos) << "once";
        // The note must come after the first mode name. If that name were never printed, `find`
        // would return npos, the largest value, and the comparison would fail as well.
        EXPECT_GT(first, host.console.find(asConsole(MSG_MODE_DOT))) << "before the first mode name";
    }
    host.console.clear();
    // Plain ASCII has the same bytes in both encodings, so this file gives no reason for a note.
    folder.write("a.txt", "hello\r\n");
    EXPECT_EQ(start({"a.txt"}), -1);
    EXPECT_EQ(host.console.find(asConsole(MSG_LOAD_LOOKS_UTF8)), std::string::npos);
}

}  // namespace

namespace {

// A configuration that never ends, or ends only far beyond any real one,
// cannot hold start-up: a FIFO or device is passed over, and reading stops,
// as an error, after ten thousand lines.
TEST_F(OptionsTest, AConfigurationThatNeverEndsDoesNotHoldStartUp) {
    fs::create_symlink("/dev/zero", folder.root() / "tebra.cfg");
    EXPECT_EQ(read({}), 0);
    // Removes only the link. It has to go before the next write, which would otherwise follow it
    // to the device instead of creating a file.
    fs::remove(folder.root() / "tebra.cfg");

    std::string lines;
    for (int i = 0; i < 10001; i++) lines += "; comment\n";
    folder.write("tebra.cfg", lines + "/w40\n");
    host.console.clear();
    EXPECT_EQ(read({}), 1);
    EXPECT_EQ(host.console, withnumber(MSG_OPT_CONFIG_LINE, 10001));
    EXPECT_EQ(ed.sheetWidth, 78) << "nothing after the bound is read";
}

// A write in place that was cut short left a copy of the file's old content:
// the start names both and ends before anything could overwrite either.
TEST_F(OptionsTest, AStartNamesACopyLeftByASaveCutShort) {
    // "cut" stands for the half-written drawing and the .tebra-old file for its earlier content.
    // The start has to refuse with status 1, load neither and leave both byte for byte as they
    // were, so that the user can decide which one to keep.
    folder.write("a.txt", "cut");
    folder.write("a.txt.tebra-old", "hello\r\n");
    EXPECT_EQ(start({"a.txt"}), 1);
    EXPECT_NE(host.console.find(withnames(MSG_SAVE_LEFT_COPY, "a.txt", "a.txt.tebra-old")), std::string::npos)
        << host.console;
    EXPECT_NE(host.console.find(asConsole(MSG_SAVE_LEFT_DECIDE)), std::string::npos);
    EXPECT_EQ(ed.sheetUsedLines, 0) << "nothing loaded";
    EXPECT_EQ(folder.read("a.txt"), "cut");
    EXPECT_EQ(folder.read("a.txt.tebra-old"), "hello\r\n");
    EXPECT_TRUE(keysgivenback(machine));
}

}  // namespace
