// `tebra` itself on a pseudo-terminal the test holds the other end of: bytes
// in as a terminal sends them, its output played into libvterm, window sizes
// and signals at will, and the process watched for its end and its CPU time.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/terminal/tests/deadline.h"
#include "hosts/terminal/tests/procstat.h"
#include "hosts/terminal/tests/vtermscreen.h"
#include "tests/tempfolder.h"

namespace terminal::termtest {

class PtyEditor {
public:
    // Starts the editor at 80 x 25 in a fresh folder holding `files` (name,
    // contents), with `args` as its command line.
    explicit PtyEditor(const char *term = "xterm-256color", const std::vector<std::string> &args = {},
                       const std::vector<std::pair<std::string, std::string>> &files = {}) {
        for (const auto &[name, contents] : files) folder.write(name, contents);
        std::vector<char *> argv{const_cast<char *>(TEBRA_BIN)};
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        winsize ws{25, 80, 0, 0};
        pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (::chdir(folder.root().c_str()) != 0) ::_exit(127);
            ::setenv("TERM", term, 1);
            ::setenv("LANG", "C.UTF-8", 1);
            ::setenv("TEBRA_WAIT_MS", "0", 1);
            ::setenv("TEBRA_AMBIGUOUS", "narrow", 1);
            ::execv(TEBRA_BIN, argv.data());
            ::_exit(127);
        }
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~PtyEditor() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        closeTerminal();
        if (nextReader_ >= 0) ::close(nextReader_);
    }
    PtyEditor(const PtyEditor &) = delete;
    PtyEditor &operator=(const PtyEditor &) = delete;

    pid_t pid() const { return pid_; }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            pump();
            ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0)
                bytes.remove_prefix(std::size_t(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void click(int col, int row, int button = 0) {
        std::string at = std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1);
        send("\x1b[<" + at + "M\x1b[<" + at + "m");
    }
    // A new window size; the kernel tells the editor with SIGWINCH.
    void resize(int cols, int rows) {
        winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }
    // The terminal goes away, as when its window is closed.
    void closeTerminal() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    // Reads what the editor sent so far (up to `readLimit`) into the screen;
    // `beforeFeed` sees each piece first. With `answering`, what the screen answers goes back
    // to the editor as a terminal's answers do.
    void pump() {
        if (master_ < 0) return;
        char buf[65536];
        for (ssize_t n; (n = ::read(master_, buf, std::min(sizeof buf, readLimit))) > 0;) {
            if (beforeFeed) beforeFeed(std::string_view(buf, std::size_t(n)));
            screen->feed(std::string_view(buf, std::size_t(n)));
            std::string answers = screen->takeAnswers();
            if (answering) write(answers);
            if (readLimit < sizeof buf) break;
        }
    }
    // Writes to the terminal's input without reading first.
    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0)
                bytes.remove_prefix(std::size_t(n));
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
        }
    }
    // The terminal's own side held open by the test, as the shell that reads
    // it after the editor: raw, so that whatever is left unread shows.
    int nextReader() {
        if (nextReader_ < 0) {
            nextReader_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
        }
        return nextReader_;
    }
    // What the next reader gets within `ms`, its terminal set raw first.
    std::string readAsNextReader(int ms) {
        termios raw{};
        ::tcgetattr(nextReader(), &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(nextReader(), TCSANOW, &raw);
        std::string got;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            char buf[256];
            ssize_t n = ::read(nextReader(), buf, sizeof buf);
            if (n > 0)
                got.append(buf, std::size_t(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return got;
    }
    // Starts reading into an empty screen, as a terminal whose contents were lost.
    void freshScreen() {
        pump();
        screen = std::make_unique<VtermScreen>();
    }
    bool eventually(const std::function<bool()> &done, int ms = DEADLINE_MS) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            pump();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool shows(int col, int row, const std::string &text, int ms = DEADLINE_MS) {
        return eventually([&] { return screen->row(row, col, int(text.size())) == text; }, ms);
    }
    // Waits until nothing more arrives for `quietMs`.
    void settle(int quietMs = 150) {
        std::string before;
        for (int same = 0; same * 10 < quietMs;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::string now = rows();
            same = now == before ? same + 1 : 0;
            before = now;
        }
    }
    std::string rows() {
        pump();
        std::string all;
        for (int r = 0; r < 25; r++) all += screen->row(r) + "\n";
        return all;
    }

    // Whether the process ended within `ms`; its wait status in `status`.
    bool ended(int ms = DEADLINE_MS) {
        if (ended_) return true;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            pump();
            rusage usage{};
            if (::wait4(pid_, &status_, WNOHANG, &usage) == pid_) {
                cpuMs_ = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
                return ended_ = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    int status() const { return status_; }
    // The CPU time the whole run took, once it has ended.
    long cpuMs() const { return cpuMs_; }
    // The process state letter from /proc (R, S, T, ...).
    char state() const { return procstat(pid_).state; }
    // User and system CPU time so far, in clock ticks.
    long cpuTicks() const { return procstat(pid_).ticks; }

    TempFolder folder;
    std::unique_ptr<VtermScreen> screen = std::make_unique<VtermScreen>();
    std::function<void(std::string_view)> beforeFeed;
    bool answering = false;
    // At most this many bytes are read in one pump, as a slow link delivers
    // them; the rest waits in the pseudo-terminal.
    std::size_t readLimit = SIZE_MAX;

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int status_ = 0;
    long cpuMs_ = 0;
    bool ended_ = false;
    int nextReader_ = -1;
};

}  // namespace terminal::termtest
