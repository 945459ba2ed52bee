// The host on a pseudo-terminal: what reaches the machine at each idle point,
// and what the terminal shows and is left with.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <iconv.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminalhost.h"
#include "hosts/terminal/tests/vtermscreen.h"
#include "tests/tempfolder.h"

namespace terminal {
namespace {

namespace fs = std::filesystem;
using termtest::VtermScreen;

class HostOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ::alarm(20);  // an idle point that waits for input never sent would hang the test
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        winsize ws{25, 80, 0, 0};
        ::ioctl(slave, TIOCSWINSZ, &ws);
        // Input typed before the host takes the terminal must not wait for a
        // line end; output is as on any terminal, LF going out as CR LF.
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        t.c_oflag |= OPOST | ONLCR;
        ::tcsetattr(slave, TCSANOW, &t);
        settings.ambiguous = Settings::Ambiguous::Narrow;
        settings.rep = Settings::Feature::Off;
        settings.waitMs = 1;
        settings.repeatMs = 10;
    }
    void start() {
        tty = std::make_unique<Tty>(slave, slave, slave, codeset);
        host = std::make_unique<TerminalHost>(*tty, settings,
                                              [this] { return drawing ? drawing() : std::optional<EditorRescue>(); });
        machine = std::make_unique<Machine>(*host);
    }
    void TearDown() override {
        ::alarm(0);
        machine.reset();
        host.reset();
        tty.reset();
        ::close(slave);
        ::close(master);
    }
    void type(std::string_view bytes) { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // What the terminal was sent since the last call.
    std::string sent() {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
        return out;
    }
    void fullScreen() {
        machine->consoleWrite("\x1b[2J");
        host->wait(*machine, 0);
    }

    int master = -1, slave = -1;
    Settings settings;
    std::string codeset = "UTF-8";  // the locale's
    std::unique_ptr<Tty> tty;
    std::unique_ptr<TerminalHost> host;
    // The drawing the host is offered for its emergency copy; none when empty.
    std::function<std::optional<EditorRescue>()> drawing;
    std::unique_ptr<Machine> machine;
};

TEST_F(HostOnPty, StartupTextStaysOnTheNormalScreenAndTheTerminalComesBack) {
    start();
    VtermScreen vt;
    machine->consoleWrite("\x1b[33mstart-up \x82\xa0 message\r\n");
    vt.feed(sent());
    EXPECT_FALSE(vt.altScreen());
    EXPECT_EQ(vt.row(0, 0, 19), "start-up あ message");
    machine->consoleWrite("\x1b[2Jinside");
    host->wait(*machine, 1);
    vt.feed(sent());
    EXPECT_TRUE(vt.altScreen());
    EXPECT_EQ(vt.row(0, 0, 6), "inside");
    EXPECT_NE(vt.mouseMode(), 0);
    host->finish(0, 0);
    vt.feed(sent());
    EXPECT_FALSE(vt.altScreen());
    EXPECT_EQ(vt.mouseMode(), 0);
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.row(0, 0, 19), "start-up あ message");
}

// The editor's start-up messages need not end their lines; after an end, with
// or without the full screen in between (leaving it puts the cursor back at
// the message's end), the shell's prompt must still start a line of its own.
TEST_F(HostOnPty, AStartupMessageWithoutALineEndIsEndedAtTheEnd) {
    for (bool fullScreenBetween : {false, true}) {
        for (const char *message : {"no line end", "line end\r\n"}) {
            SCOPED_TRACE(testing::Message() << message << (fullScreenBetween ? ", full screen between" : ""));
            machine.reset();
            host.reset();
            tty.reset();
            start();
            machine->consoleWrite(message);
            if (!fullScreenBetween) {
                host->finish(1, 0);
                const std::string out = sent();
                const std::string after = out.substr(out.rfind("end") + 3);
                EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << out;
                EXPECT_EQ(after.back(), '\n') << out;
                continue;
            }
            fullScreen();
            sent();
            host->finish(0, 0);
            // The way out of the full screen, then a line end only where none was.
            const std::string out = sent();
            const bool open = !std::string(message).ends_with('\n');
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), open ? 1 : 0) << out;
            EXPECT_EQ(out.ends_with("\r\n"), open) << out;
        }
    }
}

bool sameModes(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

TEST_F(HostOnPty, TheLineSettingsComeBackAsTheyWere) {
    termios before{};
    ::tcgetattr(slave, &before);
    start();
    fullScreen();
    termios during{};
    ::tcgetattr(slave, &during);
    EXPECT_FALSE(sameModes(before, during)) << "raw while full-screen";
    host->finish(0, 0);
    termios after{};
    ::tcgetattr(slave, &after);
    EXPECT_TRUE(sameModes(before, after));
}

[[gnu::noinline]] int deeper(int n) {
    volatile char pad[1024];
    pad[0] = char(n);
    return n > (1 << 30) ? 0 : deeper(n + 1) + pad[0];
}

// A crash, here a runaway recursion that leaves no stack for the handler to
// run on, still gives the terminal back.
TEST_F(HostOnPty, ACrashWithTheStackUsedUpRestoresTheTerminal) {
    termios before{};
    ::tcgetattr(slave, &before);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        start();
        signals::install(nullptr);
        fullScreen();
        ::_exit(deeper(0));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    VtermScreen vt;
    vt.feed(sent());
    EXPECT_FALSE(vt.altScreen());
    EXPECT_EQ(vt.mouseMode(), 0);
    termios after{};
    ::tcgetattr(slave, &after);
    EXPECT_TRUE(sameModes(before, after));
}

// Continued after a stop it did not take itself (SIGSTOP), the host takes
// the terminal again without losing the cursor the way back returns to.
TEST_F(HostOnPty, AContinueKeepsTheCursorToReturnTo) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        start();
        signals::install(nullptr);
        fullScreen();
        machine->consoleWrite("\x1b[20;30Hx");
        host->wait(*machine, 0);
        ::raise(SIGCONT);
        host->idle(*machine, true);
        host->finish(0, 0);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    VtermScreen vt;
    vt.feed("\x1b[11;6H");  // where the shell left the cursor
    std::string bytes = sent();
    ASSERT_NE(bytes.find("x"), std::string::npos);
    vt.feed(bytes);
    EXPECT_FALSE(vt.altScreen());
    EXPECT_EQ(vt.cursorRow(), 10);
    EXPECT_EQ(vt.cursorCol(), 5);
}

// The exit status of `body` run in a child process, where the handlers it
// installs stay; -1 when a signal ended the child.
int inChild(const std::function<int()> &body) {
    pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A continue that arrives after the loop took the stop, before the stop is
// made, has answered it: the process must not stop and wait for another.
TEST(Signals, AContinueBetweenTakingAStopAndMakingItCancelsIt) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signals::install(nullptr);
        ::raise(SIGTSTP);  // recorded by the handler, no stop yet
        if (!signals::take().suspend) ::_exit(2);
        ::raise(SIGCONT);  // the continue overtakes the stop
        signals::stopself();
        ::_exit(signals::take().resume ? 0 : 3);
    }
    int status = 0;
    pid_t got = 0;
    for (int waited = 0; waited < 500 && got == 0; waited++) {
        got = ::waitpid(child, &status, WUNTRACED | WNOHANG);
        if (got == 0) ::usleep(10 * 1000);
    }
    ASSERT_EQ(got, child) << "the child neither stopped nor ended within 5 s";
    if (WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_FALSE(WIFSTOPPED(status)) << "the child stopped after its continue";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The signal that ended `run`, 0 when it returned.
int endingSignal(const std::function<void()> &run) {
    try {
        run();
    } catch (const HangupEnd &e) {
        return e.signal;
    }
    return 0;
}

// Any signal whose default would end the process ends the program as SIGTERM
// does: the host ends it, the terminal comes back, the drawing is saved and
// named by its full path with the signal.
TEST_F(HostOnPty, EverySignalThatWouldEndTheProcessEndsItAsSigtermDoes) {
    TempFolder folder;
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGPWR, SIGSYS, SIGTRAP,
                    SIGIO, SIGSTKFLT, SIGRTMIN + 3, SIGRTMAX, SIGHUP, SIGTERM, SIGQUIT}) {
        SCOPED_TRACE(signals::name(sig));
        int status = inChild([&] {
            if (::chdir(folder.root().c_str()) != 0) return 10;
            start();
            signals::install(nullptr);
            drawing = [] { return std::optional<EditorRescue>(EditorRescue{"", "x\r\n"}); };
            fullScreen();
            ::raise(sig);
            int ended = endingSignal([&] { host->idle(*machine, false); });
            host->finish(1, ended);
            return ended == sig ? 0 : 11;
        });
        EXPECT_EQ(status, 0);
        VtermScreen vt;
        std::string after = sent();
        ASSERT_NE(after.find("\x1b[?1049l"), std::string::npos) << "the terminal given back";
        vt.feed(after);
        EXPECT_FALSE(vt.altScreen());
        EXPECT_EQ(vt.mouseMode(), 0);
        std::string line = "tebra: ended by " + signals::name(sig) + ": the unsaved drawing was written to " +
                           (folder.root() / "tebra.save").string();
        EXPECT_NE(after.find(line), std::string::npos) << after.substr(after.find("\x1b[?1049l"));
        EXPECT_TRUE(fs::remove(folder.root() / "tebra.save"));
    }
    EXPECT_EQ(signals::name(SIGUSR1), "SIGUSR1");
    EXPECT_EQ(signals::name(SIGRTMIN + 3), "SIGRTMIN+3");
}

TEST_F(HostOnPty, SigintIsIgnored) {
    EXPECT_EQ(inChild([&] {
                  start();
                  signals::install(nullptr);
                  fullScreen();
                  ::raise(SIGINT);
                  type("k");
                  host->idle(*machine, false);
                  return machine->keyboard.take() == 'k' ? 0 : 1;
              }),
              0);
}

// A signal comes before input that was waiting with it: keys that would have
// quit the editor must not make an end by SIGTERM a clean one.
TEST_F(HostOnPty, ASignalIsActedOnBeforeQueuedInput) {
    EXPECT_EQ(inChild([&] {
                  start();
                  signals::install(nullptr);
                  fullScreen();
                  type("ab");
                  host->idle(*machine, false);  // a is delivered; b waits in the host
                  if (machine->keyboard.take() != 'a') return 10;
                  ::raise(SIGTERM);
                  int ended = endingSignal([&] { host->idle(*machine, false); });
                  if (machine->keyboard.waiting()) return 11;
                  return ended == SIGTERM ? 0 : 12;
              }),
              0);
}

// The start-up width probe waits for the terminal's answer: a signal that
// comes meanwhile is acted on there and then.
TEST_F(HostOnPty, ASignalDuringTheWidthProbeIsActedOn) {
    settings.ambiguous = Settings::Ambiguous::Probe;
    EXPECT_EQ(inChild([&] {
                  start();
                  signals::install(nullptr);
                  ::raise(SIGTERM);
                  auto before = std::chrono::steady_clock::now();
                  int ended = endingSignal([&] { fullScreen(); });
                  bool waited = std::chrono::steady_clock::now() - before > std::chrono::milliseconds(250);
                  return ended == SIGTERM && !waited ? 0 : 1;
              }),
              0);
}

// A stop and a continue that both came before the loop looked: the
// continue came last, so the editor goes on rather than stopping with no one
// left to continue it.
TEST_F(HostOnPty, AStopFollowedByAContinueDoesNotStop) {
    EXPECT_EQ(inChild([&] {
                  signals::install(nullptr);
                  ::raise(SIGTSTP);
                  ::raise(SIGCONT);
                  SignalsSeen both = signals::take();
                  ::raise(SIGCONT);
                  ::raise(SIGTSTP);
                  SignalsSeen stop = signals::take();
                  SignalsSeen none = signals::take();
                  return !both.suspend && both.resume && stop.suspend && !none.any() ? 0 : 1;
              }),
              0);
}

// `bytes` in the codeset `from` as UTF-8; nullopt when they are not all
// characters of it.
std::optional<std::string> asUtf8(const std::string &bytes, const char *from) {
    iconv_t cd = ::iconv_open("UTF-8", from);
    std::string out(bytes.size() * 3 + 16, '\0');
    char *src = const_cast<char *>(bytes.data()), *dst = out.data();
    std::size_t left = bytes.size(), room = out.size();
    std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
    ::iconv_close(cd);
    if (r == std::size_t(-1) || left) return std::nullopt;
    out.resize(out.size() - room);
    return out;
}

// A terminal in EUC-JP or Shift-JIS gets every byte in its own set, and what
// is typed there reaches the machine as the same characters.
TEST_F(HostOnPty, AJapaneseTerminalIsServedInItsOwnCodeset) {
    const std::pair<const char *, std::string> sets[] = {
        {"EUC-JP", "\xa4\xa2\x8e\xb1"},  // あｱ as typed there
        {"SJIS", "\x82\xa0\xb1"},
    };
    for (const auto &[set, typed] : sets) {
        SCOPED_TRACE(set);
        codeset = set;
        start();
        fullScreen();
        machine->consoleWrite("\x1b[3;5H\x82\xa0\xb1 abc");
        machine->text.codes[TextScreen::offset(11, 2)] = 0x95;  // ─
        host->wait(*machine, 0);
        std::optional<std::string> shown = asUtf8(sent(), set);
        ASSERT_TRUE(shown) << "every byte sent is a character of the set";
        VtermScreen vt;
        vt.feed(*shown);
        EXPECT_EQ(vt.row(2, 4, 8), "あｱ abc─");
        type(typed);
        host->idle(*machine, false);
        host->idle(*machine, false);
        std::string keys;
        while (machine->keyboard.waiting()) keys += char(machine->keyboard.take().value_or(0));
        EXPECT_EQ(keys, "\x82\xa0\xb1");
        host->finish(0, 0);
        ASSERT_TRUE(asUtf8(sent(), set));
    }
}

TEST_F(HostOnPty, StandardErrorIsHeldUntilTheTerminalIsBack) {
    start();
    machine->host().errorBytes("before\n");
    EXPECT_NE(sent().find("before"), std::string::npos) << "not full-screen yet: at once";
    fullScreen();
    machine->host().errorBytes("\x82\xa0 held\n");
    host->wait(*machine, 1);
    EXPECT_EQ(sent().find("held"), std::string::npos);
    host->finish(0, 0);
    std::string after = sent();
    std::size_t left = after.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(after.find("あ held", left), std::string::npos);
}

TEST_F(HostOnPty, AnErrorEndShowsItsMessageAndSavesTheDrawing) {
    TempFolder folder;
    const fs::path &dir = folder.root();
    start();
    std::string name = (dir / "pic.txt").string();
    drawing = [&] { return std::optional<EditorRescue>(EditorRescue{name, "abc\r\n"}); };
    fullScreen();
    machine->consoleWrite("\x1b[2J\x1b[25;1Hconsistency failure");
    host->finish(1, 0);
    VtermScreen vt;
    std::string after = sent();
    vt.feed(after.substr(after.find("\x1b[?1049l")));
    std::string screen;
    for (int r = 0; r < 25; r++) screen += vt.row(r);
    EXPECT_NE(screen.find("consistency failure"), std::string::npos);
    EXPECT_NE(screen.find("pic.txt.save"), std::string::npos) << screen;
    std::ifstream saved(name + ".save", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "abc\r\n");
}

// A file name is content too: its control bytes are shown, never sent.
TEST_F(HostOnPty, TheEmergencyFileIsNamedWithoutDrivingTheTerminal) {
    TempFolder folder;
    const fs::path &dir = folder.root();
    start();
    std::string name = (dir / "a\x07\x1b[2Jb").string();
    drawing = [&] { return std::optional<EditorRescue>(EditorRescue{name, "x\r\n"}); };
    fullScreen();
    host->finish(9, 0);
    VtermScreen vt;
    std::string after = sent();
    vt.feed(after.substr(after.find("\x1b[?7h")));  // from autowrap back on: the message is long
    std::string screen;
    for (int r = 0; r < 25; r++) screen += vt.row(r);
    EXPECT_NE(screen.find("a␇␛[2Jb.save"), std::string::npos) << screen;
    EXPECT_EQ(vt.bells(), 0);
    EXPECT_TRUE(fs::exists(name + ".save"));
}

TEST_F(HostOnPty, AQuitLeavesNoMessageAndNoFile) {
    start();
    bool asked = false;
    drawing = [&] {
        asked = true;
        return std::optional<EditorRescue>();
    };
    fullScreen();
    machine->consoleWrite("\x1b[2Jbye");
    host->finish(0, 0);
    std::string after = sent();
    EXPECT_EQ(after.find("bye", after.find("\x1b[?1049l")), std::string::npos);
    EXPECT_FALSE(asked);
}

// With pauses switched off, a pause draws nothing (no one could see it before
// the next frame replaces it); the idle point after it draws the screen.
TEST_F(HostOnPty, WithoutPausesOnlyIdlePointsDraw) {
    settings.waitMs = 0;
    start();
    machine->consoleWrite("\x1b[2J");
    sent();
    machine->consoleWrite("shown for a pause");
    host->wait(*machine, 40);
    EXPECT_EQ(sent(), "");
    machine->consoleWrite("\x1b[Hthe screen after it");
    type("a");
    host->idle(*machine, false);
    VtermScreen vt;
    vt.feed(sent());
    EXPECT_EQ(vt.row(0, 0, 19), "the screen after it");
}

TEST_F(HostOnPty, EachIdlePointDeliversOneEvent) {
    start();
    fullScreen();
    type("a\x1b[A\x1b[<0;5;3M\x1b[<0;5;3m");
    type("\xe3\x81\x82");
    host->idle(*machine, false);
    EXPECT_EQ(machine->keyboard.take(), 'a');
    EXPECT_FALSE(machine->keyboard.waiting());
    host->idle(*machine, false);
    std::uint8_t up[KEYSTRING_BYTES];
    machine->keyboard.getString(EDITKEY_UP, up);
    EXPECT_EQ(machine->keyboard.take(), up[0]);
    while (machine->keyboard.waiting()) machine->keyboard.take();
    host->idle(*machine, false);
    EXPECT_EQ(machine->mouse.buttons(), 1);
    EXPECT_EQ(machine->mouse.x(), 4 * 8 + 4);
    EXPECT_EQ(machine->mouse.y(), 2 * 16 + 8);
    host->idle(*machine, false);
    EXPECT_EQ(machine->mouse.buttons(), 0);
    EXPECT_FALSE(machine->keyboard.waiting());
    host->idle(*machine, false);
    EXPECT_EQ(machine->keyboard.take(), 0x82);
    EXPECT_EQ(machine->keyboard.take(), 0xA0);
}

TEST_F(HostOnPty, EachOfTheThreeButtonsIsTheDriversOwn) {
    start();
    fullScreen();
    // Middle, right and left pressed in turn, then released middle first.
    type("\x1b[<1;5;3M\x1b[<2;5;3M\x1b[<0;5;3M\x1b[<1;5;3m\x1b[<2;5;3m\x1b[<0;5;3m");
    const int buttons[] = {4, 6, 7, 3, 1, 0};
    for (int i = 0; i < 6; i++) {
        host->idle(*machine, false);
        EXPECT_EQ(machine->mouse.buttons(), buttons[i]) << "idle " << i;
    }
    MouseRegs middle{5, MouseDriver::MIDDLE, 0, 0};
    machine->mouse.call(middle);
    EXPECT_EQ(middle.bx, 1);
}

TEST_F(HostOnPty, HoverIsMergedDragsAreNot) {
    start();
    fullScreen();
    type("\x1b[<35;1;1M\x1b[<35;2;1M\x1b[<35;3;1M\x1b[<0;3;1M\x1b[<32;4;1M\x1b[<32;5;1M\x1b[<0;5;1m");
    const int cols[] = {2, 2, 3, 4, 4};  // hover to 3, press, drag to 4, drag to 5, release
    const int buttons[] = {0, 1, 1, 1, 0};
    for (int i = 0; i < 5; i++) {
        host->idle(*machine, false);
        EXPECT_EQ(machine->mouse.x(), cols[i] * 8 + 4) << "idle " << i;
        EXPECT_EQ(machine->mouse.buttons(), buttons[i]) << "idle " << i;
    }
}

// A paced idle point waits for input or the repeat interval, whichever comes
// first; what comes in goes to the machine at once, as at any idle point.
TEST_F(HostOnPty, PacedIdlePointsTakeInputAtOnceOrEndAfterTheInterval) {
    start();
    fullScreen();
    type("k");
    host->idle(*machine, true);
    EXPECT_EQ(machine->keyboard.take(), 'k');
    auto before = std::chrono::steady_clock::now();
    host->idle(*machine, true);
    auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_FALSE(machine->keyboard.waiting());
    EXPECT_GE(waited, std::chrono::milliseconds(settings.repeatMs)) << "the repeat interval passed";
}

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// Idle CPU is nil: a paced idle point sleeps until its interval is over, it
// does not spin through the last fraction of a millisecond. With an interval
// of a millisecond, a spin would be most of the time.
TEST_F(HostOnPty, PacedIdlePointsSleepRatherThanSpin) {
    settings.repeatMs = 1;
    start();
    fullScreen();
    host->idle(*machine, true);
    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = threadCpuMs();
    for (int i = 0; i < 50; i++) host->idle(*machine, true);
    double cpu = threadCpuMs() - cpuStart;
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_LT(cpu, wall / 2) << cpu << " ms of CPU in " << wall << " ms";
}

TEST_F(HostOnPty, OutsideTheScreenOnlyAReleaseCounts) {
    start();
    fullScreen();
    type("\x1b[<0;90;30M\x1b[<35;95;30M\x1b[<2;90;30m");
    host->idle(*machine, false);
    host->idle(*machine, false);
    EXPECT_EQ(machine->mouse.x(), 320) << "still where it started";
    EXPECT_EQ(machine->mouse.buttons(), 0);
    host->idle(*machine, false);
    EXPECT_EQ(machine->mouse.x(), 79 * 8 + 4);
    EXPECT_EQ(machine->mouse.y(), 24 * 16 + 8);
}

TEST_F(HostOnPty, PacedIdleEndsWithoutInputAndUnconvertibleTextRings) {
    start();
    fullScreen();
    host->idle(*machine, true);
    type("\xc3\xa9");
    host->idle(*machine, true);
    VtermScreen vt;
    vt.feed(sent());
    EXPECT_EQ(vt.bells(), 1);
    EXPECT_FALSE(machine->keyboard.waiting());
}

// A paste whose end bracket is lost must not swallow what comes after it.
TEST_F(HostOnPty, APasteThatNeverEndsEndsAfterAQuietSecond) {
    start();
    fullScreen();
    type("\x1b[200~abc");
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(InputDecoder::PASTE_QUIET_MS * 2);
    while (!machine->keyboard.pasteWaiting() && std::chrono::steady_clock::now() < until) host->idle(*machine, true);
    std::optional<PastedText> pasted = machine->keyboard.takePaste();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->text, "abc");
    type("k");
    host->idle(*machine, false);
    EXPECT_EQ(machine->keyboard.take(), 'k');
}

TEST_F(HostOnPty, TheWidthProbeAnswerPicksNarrowStandIns) {
    settings.ambiguous = Settings::Ambiguous::Probe;
    start();
    type("\x1b[1;3R");  // the probe glyph took two columns
    machine->consoleWrite("\x1b[2J");
    machine->text.codes[0] = 0x95;  // ─
    host->wait(*machine, 0);
    VtermScreen vt;
    vt.feed(sent());
    EXPECT_EQ(vt.cell(0, 0).text, "-");
}

// Where the probe's full-width glyph took two columns a kanji is sent alone;
// where it did not, or no answer came, the kanji's two cells are blanked
// first and the cursor placed again after it.
TEST_F(HostOnPty, TheWidthProbeAnswerTellsWhetherKanjiAreSentAlone) {
    const struct {
        const char *answers;
        bool alone;
    } cases[] = {
        {"\x1b[1;2R\x1b[1;4R", true},
        {"\x1b[1;2R\x1b[1;3R", false},
        {"\x1b[1;3R\x1b[1;5R", true},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.answers)));
        TearDown();
        SetUp();
        settings.ambiguous = Settings::Ambiguous::Probe;
        start();
        type(c.answers);
        machine->consoleWrite("\x1b[2J\x88\x9f");  // 亜
        host->wait(*machine, 0);
        std::string bytes = sent();
        const char *drawn = c.alone ? "\x1b[H\xe4\xba\x9c\x1b[?25h" : "\x1b[H  \r\xe4\xba\x9c\x1b[3G\x1b[?25h";
        EXPECT_NE(bytes.find(drawn), std::string::npos) << ::testing::PrintToString(bytes);
        VtermScreen vt;
        vt.feed(bytes);
        EXPECT_EQ(vt.cell(0, 0).text, "\xe4\xba\x9c");
    }
}

// The probe's ｱ and ＝ each asked to be repeated twice: a run of one
// glyph is sent as a count only where the cursor then stood three times its
// width further, or where the setting says so; a run of kanji only where the
// ＝ was repeated so too (libvterm repeats it once, tmux not at all).
TEST_F(HostOnPty, TheProbeAnswerTellsWhetherRunsAreSentAsCounts) {
    const struct {
        const char *answers;
        Settings::Feature setting;
        bool letters, kanji;  // sent as counts
    } cases[] = {
        {"\x1b[1;2R\x1b[1;4R\x1b[1;7R\x1b[1;13R", Settings::Feature::Probe, true, true},
        {"\x1b[1;3R\x1b[1;5R\x1b[1;8R\x1b[1;14R", Settings::Feature::Probe, true, true},  // ambiguous wide
        {"\x1b[1;2R\x1b[1;4R\x1b[1;7R\x1b[1;11R", Settings::Feature::Probe, true, false},
        {"\x1b[1;2R\x1b[1;4R\x1b[1;7R\x1b[1;9R", Settings::Feature::Probe, true, false},
        {"\x1b[1;2R\x1b[1;4R\x1b[1;5R\x1b[1;7R", Settings::Feature::Probe, false, false},
        {"\x1b[1;2R\x1b[1;4R\x1b[1;7R", Settings::Feature::Probe, false, false},
        {"", Settings::Feature::Probe, false, false},
        {"\x1b[1;2R\x1b[1;4R\x1b[1;7R\x1b[1;13R", Settings::Feature::Off, false, false},
        {"\x1b[1;2R\x1b[1;4R", Settings::Feature::On, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.answers)) + " setting " + std::to_string(int(c.setting)));
        TearDown();
        SetUp();
        settings.rep = c.setting;
        settings.ambiguous = Settings::Ambiguous::Probe;  // for the width of the kanji
        start();
        type(c.answers);
        std::string kanji;
        for (int i = 0; i < 10; i++) kanji += "\x88\x9f";  // 亜
        machine->consoleWrite("\x1b[2J" + std::string(30, 'x') + "\x1b[3;1H" + kanji);
        host->wait(*machine, 0);
        std::string bytes = sent();
        EXPECT_EQ(bytes.find("x\x1b[29b") != std::string::npos, c.letters) << ::testing::PrintToString(bytes);
        EXPECT_EQ(bytes.find("\xe4\xba\x9c\x1b[9b") != std::string::npos, c.kanji) << ::testing::PrintToString(bytes);
        VtermScreen vt;
        vt.feed(bytes);
        EXPECT_EQ(vt.row(0, 0, 31), std::string(30, 'x') + " ");
    }
}

}  // namespace
}  // namespace terminal
