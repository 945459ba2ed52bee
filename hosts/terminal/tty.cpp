#include "hosts/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/writeall.h"

namespace terminal {

namespace {

// The terminal's modes; TCSADRAIN and TCSAFLUSH wait for the output to go
// out, and a signal in that wait (a storm of stops and continues, say) must
// not leave the old modes in force.
void setattributes(int fd, int when, const termios &modes) {
    while (::tcsetattr(fd, when, &modes) != 0 && errno == EINTR) {}
}

// The alternate screen, the cursor saved first for the way back.
constexpr std::string_view ALTERNATE = "\x1b[?1049h";
// The alternate screen once more after a stop: saving the cursor again would
// lose the one the way back returns to.
constexpr std::string_view ALTERNATE_AGAIN = "\x1b[?1047h";
// The pointer is the terminal's cursor, which some terminals (rxvt-unicode)
// draw in the text's colour, black on the Sheet's black: orange, which no
// cell has, shows on every cell. The colour it had is asked first; OSC 112
// gives the terminal's own back.
constexpr std::string_view ENTER = "\x1b[?7l\x1b[?2004h\x1b]12;rgb:ff/80/00\x07";
constexpr std::string_view MOUSE_ON = "\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view MOUSE_OFF = "\x1b[?1006l\x1b[?1003l\x1b[?1002l";
constexpr std::string_view CURSOR_COLOUR_QUERY = "\x1b]12;?\x07";
// The longest colour kept to be given back, and what setting it takes.
constexpr std::size_t COLOUR_NAME_MOST = 48, COLOUR_BACK_MOST = COLOUR_NAME_MOST + 6;
constexpr std::string_view LEAVE_REGION_PEN = "\x1b[r\x1b[0m";
constexpr std::string_view LEAVE_MODES = "\x1b]112\x07\x1b[?25h\x1b[?2004l\x1b[?7h\x1b[?1049l";
// GNU screen without `altscreen on` ignores the alternate screen, and the
// picture would stay under the shell's next lines.
constexpr std::string_view CLEAR = "\x1b[H\x1b[2J";
// Asked last on the way out: the terminal answers it after everything it sent
// before taking the mouse reports off, so what comes up to the answer is what
// was on its way.
constexpr std::string_view POSITION_QUERY = "\x1b[6n";
// How long the way out waits for that answer (a terminal that gives none
// costs this once), and for the release of a button still down.
constexpr int ANSWER_MS = 300, RELEASE_MS = 500;
// The tail of what was read that is kept to find a report split across reads.
constexpr std::size_t KEPT_TAIL = 64;

// The end of the first report `intro`, digits and semicolons, `final` in
// `read`, or npos when none is complete.
std::size_t reportend(std::string_view read, std::string_view intro, char final) {
    for (std::size_t at = read.find(intro); at != std::string_view::npos; at = read.find(intro, at + 1)) {
        std::size_t end = read.find_first_not_of("0123456789;", at + intro.size());
        if (end != std::string_view::npos && end > at + intro.size() && read[end] == final) return end + 1;
    }
    return std::string_view::npos;
}

// The terminal on `out` opened anew, non-blocking, or -1. Through /proc
// where the terminal's name is not in this view of /dev, by name otherwise;
// whatever opened must be the same terminal.
int openownoutput(int out) {
    struct stat was {};
    if (::fstat(out, &was) != 0 || !S_ISCHR(was.st_mode)) return -1;
    std::string proc = "/proc/self/fd/" + std::to_string(out);
    const char *name = ::ttyname(out);
    for (const char *path : {proc.c_str(), name}) {
        if (!path) continue;
        int fd = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat is {};
        if (::fstat(fd, &is) == 0 && is.st_rdev == was.st_rdev && ::isatty(fd)) return fd;
        ::close(fd);
    }
    return -1;
}

bool screenterm() {
    const char *term = std::getenv("TERM");
    return term && std::strncmp(term, "screen", 6) == 0;
}

// The crash path's copy of the way back, filled while full-screen.
struct Emergency {
    volatile sig_atomic_t armed = 0;
    int in = -1, out = -1;
    termios saved{};
    char bytes[256] = {};
    std::size_t length = 0;
};
Emergency emergency;

}  // namespace

std::string Tty::unusable(int in, int out) {
    constexpr const char *NEEDS_TERMINAL = "; the editor needs a terminal (for scripts, see tebra-script)";
    if (!::isatty(in)) return std::string("standard input is not a terminal") + NEEDS_TERMINAL;
    if (!::isatty(out)) return std::string("standard output is not a terminal") + NEEDS_TERMINAL;
    constexpr const char *NEEDS_XTERM =
        ": the editor needs an xterm-compatible terminal named by TERM (TERM=xterm-256color, say)";
    const char *term = std::getenv("TERM");
    if (!term || !*term) return std::string("TERM is not set") + NEEDS_XTERM;
    if (std::strcmp(term, "dumb") == 0) return std::string("TERM=dumb cannot show a full screen") + NEEDS_XTERM;
    return "";
}

Tty::~Tty() {
    leaveFullScreen();
    drain();
    if (ownOut_ >= 0) ::close(ownOut_);
}

void Tty::enterFullScreen(bool mouse) {
    if (fullScreen_) return;
    if (::tcgetattr(in_, &saved_) != 0) return;
    if (ownOut_ < 0) ownOut_ = openownoutput(out_);
    mouse_ = mouse;
    armEmergency();
    fullScreen_ = true;
    measure();
    if (cursorColour_.empty()) write(CURSOR_COLOUR_QUERY);
    setModes(ALTERNATE);
}

void Tty::armEmergency() {
    emergency.armed = 0;
    std::string leave = wayback();
    emergency.in = in_;
    emergency.out = out_;
    emergency.saved = saved_;
    static_assert(MOUSE_OFF.size() + LEAVE_REGION_PEN.size() + CLEAR.size() + LEAVE_MODES.size() + COLOUR_BACK_MOST <=
                  sizeof emergency.bytes);
    std::memcpy(emergency.bytes, leave.data(), leave.size());
    emergency.length = leave.size();
    emergency.armed = 1;
}

void Tty::cursorColourWas(const std::string &name) {
    if (!cursorColour_.empty() || name.size() > COLOUR_NAME_MOST) return;
    cursorColour_ = name;
    if (fullScreen_) armEmergency();
}

std::string Tty::wayback() const {
    std::string bytes(mouse_ ? MOUSE_OFF : "");
    bytes += LEAVE_REGION_PEN;
    if (screenterm()) bytes += CLEAR;
    if (!cursorColour_.empty()) bytes += "\x1b]12;" + cursorColour_ + "\a";
    bytes += LEAVE_MODES;
    return bytes;
}

void Tty::setModes(std::string_view alternate) {
    termios raw = saved_;
    // Every key reaches the editor as its byte: no echo, no line editing, no
    // signals from Ctrl+C, Ctrl+Z or Ctrl+\, no flow control, no CR/LF mapping.
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    setattributes(in_, TCSADRAIN, raw);
    std::string on(alternate);
    on += ENTER;
    if (mouse_) on += MOUSE_ON;
    write(on);
}

void Tty::reassert() {
    if (fullScreen_) setModes(ALTERNATE_AGAIN);
}

// The release of a click that ended the editor may still be on its way, or
// not yet made; a terminal that reports it after the editor stopped reading
// would type it into the shell. Mouse reports are turned off, the answer to
// a question asked after that is waited for, and everything unread is dropped.
void Tty::leaveFullScreen(bool buttonHeld, std::size_t unanswered) {
    if (!fullScreen_) return;
    emergency.armed = 0;
    if (mouse_ && buttonHeld) readUntil("\x1b[<", 'm', RELEASE_MS);
    write(wayback() + std::string(POSITION_QUERY));
    readUntil("\x1b[", 'R', ANSWER_MS, unanswered + 1);
    setattributes(in_, TCSAFLUSH, saved_);
    fullScreen_ = false;
}

void Tty::readUntil(std::string_view intro, char final, int ms, std::size_t reports) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    std::string read;
    for (;;) {
        for (std::size_t end; reports > 0 && (end = reportend(read, intro, final)) != std::string::npos; --reports)
            read.erase(0, end);
        if (reports == 0) return;
        if (read.size() > KEPT_TAIL) read.erase(0, read.size() - KEPT_TAIL);
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return;
        pollfd fd{in_, POLLIN, 0};
        int n = ::poll(&fd, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !(fd.revents & POLLIN)) return;  // the time is up, or the terminal is gone
        char buf[256];
        ssize_t got = ::read(in_, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        read.append(buf, std::size_t(got));
    }
}

void Tty::measure() {
    winsize ws{};
    if (::ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        size_ = TerminalSize{};
    else
        size_ = TerminalSize{ws.ws_col, ws.ws_row};
}

void Tty::write(std::string_view bytes) {
    drain();
    std::string sent = codeset_.toTerminal(bytes);
    writeall(out_, sent.data(), sent.size());
}

void Tty::send(std::string_view bytes) {
    if (ownOut_ < 0) return write(bytes);
    if (!queued()) {
        queue_.clear();
        sentUpTo_ = 0;
    }
    queue_ += codeset_.toTerminal(bytes);
    flush();
}

void Tty::flush() {
    while (queued()) {
        ssize_t n = ::write(ownOut_, queue_.data() + sentUpTo_, queue_.size() - sentUpTo_);
        if (n > 0) {
            sentUpTo_ += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            sentUpTo_ = queue_.size();  // the terminal is gone: it takes nothing more
        }
    }
}

void Tty::drain() {
    for (flush(); queued(); flush()) {
        pollfd fd{ownOut_, POLLOUT, 0};
        if (::poll(&fd, 1, -1) < 0 && errno != EINTR) sentUpTo_ = queue_.size();
    }
}

void Tty::writeError(std::string_view bytes) {
    drain();
    std::string sent = codeset_.toTerminal(bytes);
    writeall(err_, sent.data(), sent.size());
}

void Tty::emergencyRestore() {
    if (!emergency.armed) return;
    emergency.armed = 0;
    // The queue is not written here: a frame cut short at worst ends inside
    // a sequence, which the escape that starts the way back ends.
    writeall(emergency.out, emergency.bytes, emergency.length);
    // No waiting here: what has arrived unread is dropped at least.
    ::tcsetattr(emergency.in, TCSAFLUSH, &emergency.saved);
}

}  // namespace terminal
