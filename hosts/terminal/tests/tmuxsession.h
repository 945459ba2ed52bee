// The real `tebra` in a tmux session of 80 x 25, for tests that drive it as a
// user would: keys and mouse bytes in through send-keys, the screen and the
// terminal's modes read back. Each session has its own server socket and
// folder, so tests can run side by side.
#pragma once
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/terminal/tests/deadline.h"
#include "hosts/terminal/tests/procstat.h"

namespace terminal::termtest {

inline std::string shellquoted(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string shell(const std::string &command) {
    std::string out;
    if (FILE *p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Polls `done` until it holds or `ms` have passed.
inline bool eventually(const std::function<bool()> &done, int ms = DEADLINE_MS) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class TmuxSession {
public:
    // The folder the editor runs in, made empty for the test.
    explicit TmuxSession(const std::string &name) {
        dir_ = std::filesystem::temp_directory_path() / ("tebra-e2e-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "tmux.conf") << "set -g status off\n";
    }
    ~TmuxSession() {
        // Ended with SIGKILL, not by the server's hangup: that would have the
        // editor write an emergency file into the folder as it goes away.
        if (std::filesystem::exists(dir_ / "pid") && file("status").empty()) {
            ::kill(pid(), SIGKILL);
            ended();
        }
        tmux("kill-server");
        std::error_code ignored;  // the server may still be taking its socket away
        std::filesystem::remove_all(dir_, ignored);
    }
    TmuxSession(const TmuxSession &) = delete;
    TmuxSession &operator=(const TmuxSession &) = delete;

    const std::filesystem::path &dir() const { return dir_; }

    // Runs `program` with `args` in the folder (`env`: NAME=VALUE words).
    // A shell waits for it and then keeps the pane open, so the screen and
    // the modes it left can be read.
    void start(const std::string &program, const std::string &args, const std::string &env = "") {
        std::string run = "echo $$ > pid && exec env " + env + " " + shellquoted(program) + " " + args;
        std::string command = "cd " + shellquoted(dir_.string()) + " && ulimit -c 0 && sh -c " + shellquoted(run) +
                              "; echo $? > status; exec sleep 600";
        tmux("-f " + shellquoted((dir_ / "tmux.conf").string()) + " new-session -d -x 80 -y 25 -s t " +
             shellquoted("sh -c " + shellquoted(command)));
        eventually([&] { return std::filesystem::exists(dir_ / "pid"); });
    }

    std::vector<std::string> screen() {
        std::vector<std::string> rows;
        std::string all = tmux("capture-pane -p -t t");
        for (std::size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
            rows.push_back(all.substr(at, nl - at));
        rows.resize(25);
        return rows;
    }
    std::string row(int r) { return screen()[std::size_t(r)]; }
    bool shows(const std::string &text, int ms = DEADLINE_MS) {
        return eventually(
            [&] {
                for (const std::string &r : screen())
                    if (r.find(text) != std::string::npos) return true;
                return false;
            },
            ms);
    }
    void resize(int cols, int rows) {
        tmux("resize-window -t t -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }
    void keys(const std::string &names) { tmux("send-keys -t t " + names); }
    void bytes(const std::string &raw) { tmux("send-keys -t t -l " + shellquoted(raw)); }
    // A tmux format about the pane, e.g. "#{alternate_on}".
    std::string pane(const std::string &format) {
        std::string out = tmux("display -p -t t " + shellquoted(format));
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    bool ended(int ms = DEADLINE_MS) {
        return eventually([&] { return !file("status").empty(); }, ms);
    }
    int status() { return std::stoi(file("status")); }
    // The editor's process state letter (T when stopped).
    char state() { return procstat(pid()).state; }
    long bytesRead() { return bytesread(pid()); }
    int pid() {
        std::ifstream in(dir_ / "pid");
        int p = 0;
        in >> p;
        return p;
    }
    std::string file(const std::string &name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string tmux(const std::string &args) {
        return shell("tmux -S " + shellquoted((dir_ / "sock").string()) + " " + args + " 2>&1");
    }

    std::filesystem::path dir_;
};

}  // namespace terminal::termtest
