// `tebra` in a real xterm on a virtual X display, with real pointer clicks and
// drags made by xdotool: the X server's events become mouse reports in the
// terminal itself, which tmux tests cannot give. tmux runs inside the xterm
// only to read the screen back (its mouse option off, it passes the reports
// through to the editor).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "hosts/terminal/tests/tmuxsession.h"
#include "tests/tempfolder.h"

namespace terminal {
namespace {

using termtest::shell;
using termtest::shellquoted;

constexpr int STARTUP_MS = 60000;

// Starts `argv` with `display` as DISPLAY, its output dropped or, with a
// `log`, its standard error kept there; its pid.
pid_t spawn(const std::vector<std::string> &argv, const std::string &display, int keepFd = -1,
            const std::string &log = "") {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
        if (!log.empty()) {
            int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0) ::dup2(err, 2);
        }
        for (int fd = 3; fd < 256; fd++)
            if (fd != keepFd) ::close(fd);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100 && ::waitpid(pid, nullptr, WNOHANG) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

class RealXterm : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *tool : {"Xvfb", "xterm", "xdotool", "tmux", "xclip"})
            ASSERT_FALSE(shell(std::string("command -v ") + tool).empty())
                << tool << " is needed (scripts/setup.sh installs it)";
        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                     "", fds[1]);
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display = ":" + number;
        socket = folder.path("tmux.sock");
        std::string editor =
            "cd " + shellquoted(folder.root().string()) + " && TEBRA_WAIT_MS=0 exec " + shellquoted(TEBRA_BIN);
        std::string log = folder.path("xterm.log");
        // The settings under which both take OSC 52 and hand it to the
        // desktop's CLIPBOARD (tmux names no selection unless told to).
        folder.write("tmux.conf", "set -g set-clipboard on\n"
                                  "set -as terminal-overrides ',xterm*:Ms=\\E]52;c%p1%.0s;%p2%s\\007'\n");
        auto startXterm = [&] {
            xterm = spawn({"xterm",
                           "-b",
                           "0",
                           "-geometry",
                           "80x25+0+0",
                           "-fa",
                           "IPAGothic",
                           "-fs",
                           "11",
                           "-xrm",
                           "XTerm*allowWindowOps: true",
                           "-e",
                           "tmux",
                           "-S",
                           socket,
                           "-f",
                           folder.path("tmux.conf"),
                           "new-session",
                           editor,
                           ";",
                           "set",
                           "-g",
                           "status",
                           "off"},
                          display, -1, log);
        };
        // A loaded machine, or fontconfig's first look at the fonts, can keep
        // the window away for many seconds; an xterm that gave up on the way
        // (its display or fonts not ready yet) is started once more.
        startXterm();
        bool retried = false;
        bool shown = termtest::eventually(
            [&] {
                if (!x("xdotool search --class xterm").empty()) return true;
                if (!retried && ::waitpid(xterm, nullptr, WNOHANG) == xterm) {
                    retried = true;
                    startXterm();
                }
                return false;
            },
            STARTUP_MS);
        ASSERT_TRUE(shown) << "no xterm window" << (retried ? " (xterm ended and was started again)" : "") << ":\n"
                           << shell("cat " + shellquoted(log) + " 2>/dev/null");
        window = x("xdotool search --class xterm").substr(0, x("xdotool search --class xterm").find('\n'));
        ASSERT_TRUE(termtest::eventually([&] { return screen().find("Undo") != std::string::npos; }, STARTUP_MS))
            << "no first screen:\n"
            << screen();
        std::string geometry = x("xdotool getwindowgeometry --shell " + window);
        auto value = [&](const std::string &name) {
            std::size_t at = geometry.find(name + "=");
            return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + name.size() + 1));
        };
        cellWidth = value("WIDTH") / 80;
        cellHeight = value("HEIGHT") / 25;
        ASSERT_GT(cellWidth, 0);
        ASSERT_GT(cellHeight, 0);
    }
    void TearDown() override {
        shell("tmux -S " + shellquoted(socket) + " kill-server 2>/dev/null");
        stop(xterm);
        stop(xvfb);
    }

    std::string x(const std::string &command) { return shell("DISPLAY=" + display + " " + command + " 2>/dev/null"); }
    std::string screen() { return shell("tmux -S " + shellquoted(socket) + " capture-pane -p 2>/dev/null"); }
    std::string row(int r) {
        std::string all = screen();
        std::size_t at = 0;
        for (int i = 0; i < r && at != std::string::npos; i++) at = all.find('\n', at) + 1;
        return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
    }
    bool showsAt(int col, int row, const std::string &text) {
        return termtest::eventually([&] { return this->row(row).compare(std::size_t(col), text.size(), text) == 0; });
    }
    // The pointer to the middle of a cell.
    std::string to(int col, int row) {
        return "mousemove --window " + window + " " + std::to_string(col * cellWidth + cellWidth / 2) + " " +
               std::to_string(row * cellHeight + cellHeight / 2);
    }
    // The terminal's cursor as tmux has it: shown (1) or not, column, row.
    std::string cursor() {
        std::string flags = shell("tmux -S " + shellquoted(socket) +
                                  " display -p '#{cursor_flag} #{cursor_x} #{cursor_y}' 2>/dev/null");
        return flags.substr(0, flags.find('\n'));
    }
    void xdotool(const std::string &commands) { x("xdotool " + commands); }
    pid_t editorPid() { return std::stoi(shell("tmux -S " + shellquoted(socket) + " list-panes -F '#{pane_pid}'")); }

    TempFolder folder;
    pid_t xvfb = -1, xterm = -1;
    std::string display, socket, window;
    int cellWidth = 0, cellHeight = 0;
};

TEST_F(RealXterm, ClicksAndDragsOfTheRealPointerDraw) {
    xdotool(to(10, 5) + " click 1");
    EXPECT_TRUE(showsAt(10, 5, "*")) << screen();
    // The mouse pointer is the terminal's cursor: it follows the real pointer.
    xdotool(to(33, 14));
    EXPECT_TRUE(termtest::eventually([&] { return cursor() == "1 33 14"; })) << cursor();
    // A drag paints every cell the pointer passes over.
    xdotool(to(20, 8) + " mousedown 1");
    for (int col = 21; col <= 26; col++) xdotool(to(col, 8));
    xdotool("mouseup 1");
    EXPECT_TRUE(showsAt(20, 8, "*******")) << screen();
    // A click on the status row's "Next" turns the palette page, as N does.
    xdotool(to(46, 23) + " click 1");
    EXPECT_TRUE(termtest::eventually([&] { return row(23).find("←") != std::string::npos; })) << row(23);
    // The drawing itself, as the emergency file keeps it.
    ::kill(editorPid(), SIGTERM);
    ASSERT_TRUE(termtest::eventually([&] { return std::filesystem::exists(folder.path("tebra.save")); }));
    std::string saved;
    ASSERT_TRUE(termtest::eventually([&] { return (saved = folder.read("tebra.save")).size() == 8u * 80u; }))
        << saved.size() << " bytes";
    EXPECT_EQ(saved.substr(4 * 80, 78), std::string(10, ' ') + "*" + std::string(67, ' '));
    EXPECT_EQ(saved.substr(7 * 80, 78), std::string(20, ' ') + "*******" + std::string(51, ' '));
}

// A picture in the X selection pasted with Shift+Insert arrives through xterm
// and tmux as a bracketed paste and becomes a Block; Ctrl+C sends it back
// through both to the desktop's clipboard, where xclip reads it.
TEST_F(RealXterm, APasteOfTheSelectionIsABlockAndCtrlCReachesTheClipboard) {
    folder.write("cat.txt", " /\\_/\\\n( o.o )  \n > ^ <\n");
    // xclip stays to serve the selection: it must not hold the pipe shell() reads.
    x("xclip -i -selection primary " + shellquoted(folder.path("cat.txt")) + " >/dev/null");
    xdotool(to(10, 5) + " windowfocus --sync " + window);
    EXPECT_TRUE(termtest::eventually([&] { return cursor() == "1 10 5"; })) << cursor();
    xdotool("key shift+Insert");
    EXPECT_TRUE(termtest::eventually([&] { return screen().find("位置を指定して下さい") != std::string::npos; }))
        << screen();
    xdotool("key Return");
    EXPECT_TRUE(showsAt(10, 5, " /\\_/\\")) << screen();
    EXPECT_TRUE(showsAt(10, 6, "( o.o )"));
    EXPECT_TRUE(showsAt(10, 7, " > ^ <"));
    xdotool("key ctrl+c");
    std::string clipboard;
    EXPECT_TRUE(termtest::eventually([&] {
        return (clipboard = x("xclip -o -selection clipboard")) == " /\\_/\\\n( o.o )\n > ^ <\n";
    })) << clipboard;
}

}  // namespace
}  // namespace terminal
