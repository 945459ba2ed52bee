// `tebra` itself in tmux (80 x 25): what a user sees and does, and what the
// terminal is left with afterwards.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>

#include <csignal>
#include <cwchar>

#include "hosts/terminal/tests/tmuxsession.h"

namespace terminal {
namespace {

using termtest::TmuxSession;

// The cell where `text` starts in a captured row, each character counted as
// wide as the terminal's width table makes it.
int cellOf(const std::string &row, const std::string &text) {
    std::size_t at = row.find(text);
    if (at == std::string::npos) return -1;
    std::mbstate_t state{};
    int cells = 0;
    for (std::size_t i = 0; i < at;) {
        wchar_t wc;
        std::size_t n = std::mbrtowc(&wc, row.data() + i, at - i, &state);
        if (n == 0 || n > at - i) return -1;
        cells += std::max(0, ::wcwidth(wc));
        i += n;
    }
    return cells;
}

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
    void SetUp() override {
        ASSERT_FALSE(termtest::shell("command -v tmux").empty()) << "tmux is needed (scripts/setup.sh installs it)";
        session = std::make_unique<TmuxSession>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void startTebra(const std::string &args = "", const std::string &env = "") {
        session->start(TEBRA_BIN, args, env);
        ASSERT_TRUE(session->shows("Undo")) << "no first screen";
    }
    static std::string clickBytes(int col, int row) {
        std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
        return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
    }
    void click(int col, int row) { session->bytes(clickBytes(col, row)); }
    // Waits for the editor to show `c` at the cell.
    bool shows(int col, int row, char c) {
        return termtest::eventually([&] { return cellChar(col, row) == c; });
    }
    // The editor ended by `sig`: status 1 and the terminal given back.
    void endBy(int sig) {
        ::kill(session->pid(), sig);
        ASSERT_TRUE(session->ended());
        EXPECT_EQ(session->status(), 1);
        expectTerminalRestored();
    }
    // Whether the screen shows `text`, read across the rows as a long line
    // wraps over them.
    bool showsWrapped(const std::string &text) {
        return termtest::eventually([&] {
            std::string all;
            for (const std::string &r : session->screen()) all += r;
            return all.find(text) != std::string::npos;
        });
    }
    char cellChar(int col, int row) {
        std::string r = session->row(row);
        return col < int(r.size()) ? r[std::size_t(col)] : ' ';
    }
    void expectTerminalRestored() {
        EXPECT_EQ(session->pane("#{alternate_on}"), "0");
        EXPECT_EQ(session->pane("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
        EXPECT_EQ(session->pane("#{cursor_flag}"), "1");
        EXPECT_EQ(session->pane("#{wrap_flag}"), "1");
    }
    // The Sheet's file form: `lines` lines of 78 bytes and CR LF, `marks`
    // placing single characters.
    static std::string sheetForm(int lines, std::vector<std::tuple<int, int, char>> marks) {
        std::vector<std::string> rows(std::size_t(lines), std::string(78, ' '));
        for (auto [line, col, c] : marks) rows[std::size_t(line)][std::size_t(col)] = c;
        std::string form;
        for (const std::string &r : rows) form += r + "\r\n";
        return form;
    }

    std::unique_ptr<TmuxSession> session;
};

TEST_F(EndToEnd, FirstScreenAsCapturedWithTheStatusRowAligned) {
    startTebra();
    std::vector<std::string> want;
    std::ifstream golden(std::string(TEBRA_TERMINAL_TEST_DATA) + "/first-screen.txt");
    for (std::string line; std::getline(golden, line);) want.push_back(line);
    want.resize(25);
    // "Undo" may show while tmux has yet to take in the rest of the frame.
    EXPECT_TRUE(termtest::eventually([&] { return session->screen() == want; }));
    EXPECT_EQ(session->screen(), want);
    std::string status = session->row(23);
    EXPECT_EQ(cellOf(status, "ドット"), 2);
    EXPECT_EQ(cellOf(status, "文字"), 10);
    EXPECT_EQ(cellOf(status, "Next"), 45);
    EXPECT_EQ(cellOf(status, "Prev"), 50);
    EXPECT_EQ(cellOf(status, "Undo"), 63);
    EXPECT_EQ(cellOf(status, "↓"), 76);
    EXPECT_EQ(session->pane("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag}"), "1 1 1 0");
}

TEST_F(EndToEnd, AClickPlacesTheCharacterAndADragPaintsCells) {
    startTebra();
    click(10, 5);
    EXPECT_TRUE(shows(10, 5, '*'));
    session->bytes("\x1b[<0;20;8M\x1b[<32;21;8M\x1b[<32;22;8M\x1b[<32;23;9M\x1b[<0;23;9m");
    EXPECT_TRUE(termtest::eventually([&] {
        return cellChar(19, 7) == '*' && cellChar(20, 7) == '*' && cellChar(21, 7) == '*' && cellChar(22, 8) == '*';
    }));
    EXPECT_EQ(cellChar(22, 7), ' ') << "the drag left row 7 at column 22";
}

// An absolute path with a Japanese name opens from the shell; the title row
// shows it.
TEST_F(EndToEnd, AnAbsolutePathOnTheCommandLineOpensTheFile) {
    // Short enough for the title's 30 columns.
    const std::string art = "/tmp/t" + std::to_string(::getpid()) + "ファイル.txt";
    std::ofstream(art, std::ios::binary) << "hello\r\n";
    startTebra(termtest::shellquoted(art));
    EXPECT_TRUE(termtest::eventually([&] { return session->row(1).rfind("hello", 0) == 0; })) << session->row(1);
    EXPECT_NE(session->row(0).find("| " + art), std::string::npos) << session->row(0);
    std::filesystem::remove(art);
}

TEST_F(EndToEnd, PageDownScrollsTheSheetForward) {
    startTebra();
    click(10, 10);
    ASSERT_TRUE(shows(10, 10, '*'));
    session->keys("NPage NPage NPage");
    EXPECT_TRUE(shows(10, 7, '*'));
    EXPECT_EQ(cellChar(10, 10), ' ');
    session->keys("PPage");
    EXPECT_TRUE(shows(10, 8, '*'));
}

TEST_F(EndToEnd, QuitAsksAndGivesTheTerminalBack) {
    startTebra();
    click(3, 3);
    session->keys("Escape");
    ASSERT_TRUE(session->shows("Q"));
    session->keys("Q");
    ASSERT_TRUE(session->shows("Ｙes"));
    session->keys("Y");
    ASSERT_TRUE(session->ended());
    EXPECT_EQ(session->status(), 0);
    expectTerminalRestored();
    EXPECT_FALSE(std::filesystem::exists(session->dir() / "tebra.save"));
}

TEST_F(EndToEnd, AJapaneseNameTypedAtTheSavePromptIsItsUtf8NameOnDisk) {
    startTebra();
    click(3, 3);
    ASSERT_TRUE(shows(3, 3, '*'));
    session->keys("Escape");
    ASSERT_TRUE(session->shows("S保存"));
    session->keys("S");
    ASSERT_TRUE(session->shows("保存ファイル名"));
    // Typed as UTF-8, as an input method sends it; the half-width ｱ goes again.
    session->bytes("絵図ｱ.txt");
    session->keys("Left Left Left Left BSpace");
    ASSERT_TRUE(session->shows("絵図.txt"));
    // The name starts in the field's first cell and the cursor follows the
    // two double-width characters.
    EXPECT_EQ(cellOf(session->row(22), "絵図.txt"), 19) << session->row(22);
    EXPECT_EQ(session->pane("#{cursor_x} #{cursor_y}"), "23 22");
    session->keys("Enter");
    ASSERT_TRUE(termtest::eventually([&] { return std::filesystem::exists(session->dir() / "絵図.txt"); }));
    ASSERT_TRUE(session->shows("R読込"));
    EXPECT_EQ(cellOf(session->row(0), "絵図.txt"), 43) << "the title shows the name";
    EXPECT_EQ(session->file("絵図.txt"), sheetForm(3, {{2, 3, '*'}}));
    session->keys("Q");
    ASSERT_TRUE(session->ended());
    EXPECT_EQ(session->status(), 0) << "saved, so quitting asks nothing";
}

// Text typed as UTF-8 at the text prompt follows the pointer as a preview and
// goes into the Sheet where it is shown, each character in its own cells.
TEST_F(EndToEnd, JapaneseTextTypedAtTheTextPromptEntersTheSheetAligned) {
    startTebra();
    session->keys("c");
    ASSERT_TRUE(session->shows("文字入力＝＞"));
    session->bytes("漢字ﾃｽﾄab");
    ASSERT_TRUE(session->shows("文字入力＝＞漢字ﾃｽﾄab"));
    session->keys("Enter");
    ASSERT_TRUE(session->shows("位置を指定して下さい"));
    session->bytes("\x1b[<35;41;9M");  // the pointer to cell (40, 8)
    ASSERT_TRUE(termtest::eventually([&] { return cellOf(session->row(8), "漢字ﾃｽﾄab") == 40; })) << session->row(8);
    click(40, 8);
    ASSERT_TRUE(session->shows("文字入力＝＞"));
    session->keys("Escape");
    ASSERT_TRUE(session->shows("ドット"));
    EXPECT_EQ(cellOf(session->row(8), "漢字ﾃｽﾄab"), 40) << session->row(8);
    ::kill(session->pid(), SIGTERM);
    ASSERT_TRUE(session->ended());
    std::string saved = session->file("tebra.save");
    const std::string line7 = std::string(40, ' ') +
                              "\x8A\xBF\x8E\x9A\xC3\xBD\xC4"
                              "ab" +
                              std::string(29, ' ') + "\r\n";
    ASSERT_EQ(saved.size(), 8u * 80u);
    EXPECT_EQ(saved.substr(7 * 80), line7);
}

TEST_F(EndToEnd, SigtermWithUnsavedChangesWritesTheEmergencyFile) {
    startTebra();
    click(10, 10);
    ASSERT_TRUE(shows(10, 10, '*'));
    endBy(SIGTERM);
    EXPECT_EQ(session->file("tebra.save"), sheetForm(10, {{9, 10, '*'}}));
    EXPECT_TRUE(session->shows("tebra.save")) << "said on standard error";
}

// With --utf8 the drawing is read from UTF-8 and its emergency copy is UTF-8
// with the LF line ends of the file it came from.
TEST_F(EndToEnd, WithUtf8FilesTheEmergencyFileIsUtf8) {
    const std::string kanji = "\xE6\xBC\xA2\xE5\xAD\x97";  // 漢字
    std::ofstream(session->dir() / "art.txt", std::ios::binary) << kanji << "\n";
    startTebra("--utf8 art.txt");
    ASSERT_TRUE(termtest::eventually([&] { return session->row(1).rfind(kanji, 0) == 0; })) << session->row(1);
    click(10, 3);
    ASSERT_TRUE(shows(10, 3, '*'));
    endBy(SIGTERM);
    EXPECT_EQ(session->file("art.txt.save"), kanji + std::string(74, ' ') + "\n" + std::string(78, ' ') + "\n" +
                                                 std::string(10, ' ') + "*" + std::string(67, ' ') + "\n");
}

TEST_F(EndToEnd, SighupTakesTheNextFreeName) {
    std::ofstream(session->dir() / "tebra.save") << "an older copy";
    startTebra();
    click(0, 1);
    click(77, 3);
    ASSERT_TRUE(shows(77, 3, '*'));
    endBy(SIGHUP);
    EXPECT_EQ(session->file("tebra.save"), "an older copy");
    EXPECT_EQ(session->file("tebra.save.1"), sheetForm(3, {{0, 0, '*'}, {2, 77, '*'}}));
}

TEST_F(EndToEnd, SignalWithNothingUnsavedWritesNothing) {
    startTebra();
    endBy(SIGQUIT);
    EXPECT_FALSE(std::filesystem::exists(session->dir() / "tebra.save"));
}

TEST_F(EndToEnd, ACrashRestoresTheTerminalAndStillTriesTheEmergencyFile) {
    for (int sig : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(sig);
        session = std::make_unique<TmuxSession>("crash" + std::to_string(sig));
        startTebra();
        click(1, 1);
        ASSERT_TRUE(shows(1, 1, '*'));
        ::kill(session->pid(), sig);
        ASSERT_TRUE(session->ended());
        EXPECT_EQ(session->status(), 128 + sig) << "the signal still ends the program";
        expectTerminalRestored();
        EXPECT_EQ(session->file("tebra.save"), sheetForm(1, {{0, 1, '*'}}));
        std::string name = sig == SIGSEGV ? "SIGSEGV" : "SIGABRT";
        EXPECT_TRUE(session->shows("tebra: ended by " + name + ": the unsaved drawing was written to"))
            << "the crash is named as the other ends are";
        EXPECT_TRUE(showsWrapped((session->dir() / "tebra.save").string())) << "by its full path";
    }
}

// Signals nobody handles on purpose end the editor as SIGTERM does, never
// leaving the terminal in the editor's modes with the drawing lost.
TEST_F(EndToEnd, OtherEndingSignalsEndItAsSigtermDoes) {
    for (int sig : {SIGUSR1, SIGALRM, SIGPIPE, SIGRTMIN + 1}) {
        SCOPED_TRACE(sig);
        session = std::make_unique<TmuxSession>("other" + std::to_string(sig));
        startTebra();
        click(2, 2);
        ASSERT_TRUE(shows(2, 2, '*'));
        endBy(sig);
        EXPECT_EQ(session->file("tebra.save"), sheetForm(2, {{1, 2, '*'}}));
        EXPECT_TRUE(showsWrapped((session->dir() / "tebra.save").string()));
    }
}

TEST_F(EndToEnd, SuspendGivesTheTerminalBackAndContinueRedraws) {
    startTebra();
    click(5, 5);
    ASSERT_TRUE(shows(5, 5, '*'));
    ::kill(session->pid(), SIGTSTP);
    EXPECT_TRUE(termtest::eventually([&] { return session->pane("#{alternate_on}") == "0"; }));
    // The terminal is given back before the editor stops itself: the
    // continue is sent once the stop is seen, so it is this stop it ends.
    EXPECT_TRUE(termtest::eventually([&] { return session->state() == 'T'; })) << "no stop";
    ::kill(session->pid(), SIGCONT);
    EXPECT_TRUE(termtest::eventually([&] { return session->pane("#{alternate_on}") == "1"; }));
    EXPECT_TRUE(session->shows("Undo"));
    EXPECT_TRUE(shows(5, 5, '*'));
    // The pointer is the terminal's cursor, shown again where it was.
    EXPECT_TRUE(termtest::eventually([&] {
        return session->pane("#{cursor_flag} #{cursor_x} #{cursor_y}") == "1 5 5";
    })) << session->pane("#{cursor_flag} #{cursor_x} #{cursor_y}");
    ::kill(session->pid(), SIGINT);
    click(6, 5);
    EXPECT_TRUE(shows(6, 5, '*')) << "SIGINT is ignored";
    session->bytes("\x1b[<35;30;12M");  // hovering moves the cursor with the pointer
    EXPECT_TRUE(termtest::eventually([&] {
        return session->pane("#{cursor_flag} #{cursor_x} #{cursor_y}") == "1 29 11";
    })) << session->pane("#{cursor_flag} #{cursor_x} #{cursor_y}");
}

TEST_F(EndToEnd, TooSmallAWindowAsksForMoreAndTheEditorGoesOn) {
    startTebra();
    session->resize(60, 20);
    EXPECT_TRUE(session->shows("80 x 25"));
    long readBefore = session->bytesRead();
    click(2, 2);  // blind: ignored
    // Read only after the window has grown again, the click would count.
    EXPECT_TRUE(termtest::eventually([&] {
        return session->bytesRead() >= readBefore + long(clickBytes(2, 2).size());
    })) << "the click was not read";
    session->resize(80, 25);
    EXPECT_TRUE(session->shows("Undo"));
    EXPECT_EQ(cellChar(2, 2), ' ');
    click(4, 4);
    EXPECT_TRUE(shows(4, 4, '*'));
}

// A window that cannot grow (a phone over SSH, say) must not trap the user:
// q leaves, keeping a changed drawing in the emergency file.
TEST_F(EndToEnd, QLeavesWhileTheWindowIsTooSmall) {
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        session = std::make_unique<TmuxSession>(changed ? "smallchanged" : "smallclean");
        startTebra();
        if (changed) {
            click(7, 3);
            ASSERT_TRUE(shows(7, 3, '*'));
        }
        session->resize(60, 20);
        ASSERT_TRUE(session->shows("press q to leave"));
        session->keys("x");
        EXPECT_FALSE(session->ended(300)) << "other keys wait for the window";
        session->keys("q");
        ASSERT_TRUE(session->ended());
        EXPECT_EQ(session->status(), changed ? 1 : 0);
        expectTerminalRestored();
        EXPECT_EQ(std::filesystem::exists(session->dir() / "tebra.save"), changed);
        if (changed) {
            EXPECT_EQ(session->file("tebra.save"), sheetForm(3, {{2, 7, '*'}}));
            EXPECT_TRUE(session->shows("left while the window was too small"));
        }
    }
}

// With no terminal type to go by, the user is told what the editor needs.
TEST_F(EndToEnd, ATerminalTypeThatCannotServeIsNamedWithWhatIsNeeded) {
    const std::pair<const char *, const char *> cases[] = {{"TERM=dumb", "TERM=dumb"}, {"-u TERM", "TERM is not set"}};
    for (auto [env, why] : cases) {
        SCOPED_TRACE(env);
        session = std::make_unique<TmuxSession>(std::string("term") + (env[0] == '-' ? "unset" : "dumb"));
        session->start(TEBRA_BIN, "", env);
        ASSERT_TRUE(session->ended());
        EXPECT_EQ(session->status(), 1);
        EXPECT_TRUE(session->shows(why));
        EXPECT_TRUE(showsWrapped("the editor needs an xterm-compatible terminal named by TERM"));
        EXPECT_EQ(session->pane("#{alternate_on}"), "0");
    }
}

TEST_F(EndToEnd, WithoutTheMouseNoReportsAreAsked) {
    startTebra("", "TEBRA_MOUSE=0 TEBRA_WAIT_MS=0");
    EXPECT_EQ(session->pane("#{alternate_on} #{mouse_any_flag}"), "1 0");
}

TEST(EndToEndStart, StandardInputThatIsNoTerminalIsRefused) {
    std::string out = termtest::shell(std::string(TEBRA_BIN) + " < /dev/null 2>&1; echo status=$?");
    EXPECT_NE(out.find("not a terminal"), std::string::npos) << out;
    EXPECT_NE(out.find("status=1"), std::string::npos) << out;
}

// The command line's own answers need no terminal: they work into a pipe.
TEST(EndToEndStart, HelpVersionAndOptionErrorsWorkWithoutATerminal) {
    const std::string bin = TEBRA_BIN;
    const struct {
        std::string command;
        std::string shown;
        std::string status;
    } cases[] = {
        {bin + " --help < /dev/null | cat; echo status=${PIPESTATUS[0]}", "tebra [/OPTION...] -- FILE", "status=0"},
        {bin + " --version < /dev/null | cat; echo status=${PIPESTATUS[0]}", "TEBRA 1.00", "status=0"},
        {bin + " --colours < /dev/null 2>&1 >/dev/null; echo status=$?", "(usage): tebra [FILE]", "status=1"},
        {bin + " /w81 < /dev/null | cat; echo status=${PIPESTATUS[0]}", "画面幅は2行以上80以内にして下さい",
         "status=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        std::string out = termtest::shell("bash -c " + termtest::shellquoted(c.command) + " 2>&1");
        EXPECT_NE(out.find(c.shown), std::string::npos) << out;
        EXPECT_NE(out.find(c.status), std::string::npos) << out;
        EXPECT_EQ(out.find("not a terminal"), std::string::npos) << out;
    }
}

// Reads what the program on `master` sends until `want` has come or `ms`
// have passed; true when it came.
bool readUntil(int master, const std::string &want, std::string &got, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.find(want) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until) return false;
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, 20) > 0) {
            char buf[4096];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return false;
            got.append(buf, std::size_t(n));
        }
    }
    return true;
}

// The status of `child` once it has ended, or -1 when it has not within `ms`
// (stopped, say).
int endedWithin(pid_t child, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child && WIFEXITED(status)) return WEXITSTATUS(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// Whether `child` stopped within `ms`.
bool stoppedWithin(pid_t child, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG | WUNTRACED) == child && WIFSTOPPED(status)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A terminal that never answers the start-up width probe keeps the editor
// waiting for a moment; a stop and a continue that come meanwhile are acted
// on there, so a later SIGTERM ends it rather than finding it stopped.
TEST(EndToEndStart, AStopAndContinueDuringTheWidthProbeLeaveItRunning) {
    int master = -1;
    winsize ws{25, 80, 0, 0};
    pid_t child = ::forkpty(&master, nullptr, nullptr, &ws);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("TEBRA_AMBIGUOUS");
        ::execl(TEBRA_BIN, TEBRA_BIN, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    std::string got;
    ASSERT_TRUE(readUntil(master, "\x1b[6n", got, termtest::DEADLINE_MS)) << "the probe was sent";
    ::kill(child, SIGTSTP);
    // A continue sent before the editor has stopped would leave it stopped
    // for good, as with any program.
    EXPECT_TRUE(stoppedWithin(child, termtest::DEADLINE_MS)) << "the stop was acted on";
    ::kill(child, SIGCONT);
    ASSERT_TRUE(readUntil(master, "Undo", got, termtest::DEADLINE_MS)) << "the first screen after the probe gave up";
    ::kill(child, SIGTERM);
    int status = endedWithin(child, termtest::DEADLINE_MS);
    if (status < 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_EQ(status, 1) << "ended by SIGTERM";
    ::close(master);
}

}  // namespace
}  // namespace terminal
