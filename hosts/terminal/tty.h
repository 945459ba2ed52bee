// The controlling terminal: raw input and the full-screen modes, always
// entered and left as a pair, and the same way back prepared in advance for a
// crash, where only async-signal-safe calls may be made.
#pragma once
#include <termios.h>

#include <string>
#include <string_view>

#include "hosts/terminal/codeset.h"
#include "hosts/terminal/renderer.h"

namespace terminal {

class Tty {
public:
    // Why these descriptors (or TERM) cannot carry the full-screen editor and
    // what it needs, or "" when they can.
    static std::string unusable(int in, int out);

    // `codeset`: the locale's, for a terminal that is not UTF-8.
    Tty(int in, int out, int err, std::string_view codeset = "UTF-8")
        : in_(in), out_(out), err_(err), codeset_(codeset) {}
    ~Tty();
    Tty(const Tty &) = delete;
    Tty &operator=(const Tty &) = delete;

    // Raw mode, the alternate screen, autowrap off, bracketed paste and, when
    // asked, mouse reports for presses, drags and motion in the SGR form.
    void enterFullScreen(bool mouse);
    // Everything back as it was, in the reverse order, and the input that
    // was on its way dropped: a mouse report sent before the terminal took
    // the reports off must not reach the shell. `buttonHeld`: a mouse button
    // was down, whose release is waited for (briefly) while reports are on.
    // `unanswered`: cursor position requests sent earlier whose answers are
    // still to come, and are read before the one the way out asks for.
    void leaveFullScreen(bool buttonHeld = false, std::size_t unanswered = 0);
    // After the process was stopped and continued: the shell may have reset
    // the terminal meanwhile.
    void reassert();
    bool fullScreen() const { return fullScreen_; }

    // The window's size as last measured: on entering full screen, and
    // whenever measure() is called (after SIGWINCH or a continue).
    TerminalSize size() const { return size_; }
    void measure();
    int in() const { return in_; }
    // All of it, retried over interruptions, after what is queued (see
    // send); a terminal that has gone away takes nothing more. UTF-8,
    // converted to the terminal's codeset.
    void write(std::string_view bytes);
    // What the terminal takes at once goes out now, the rest is queued and
    // goes as the terminal takes it (flush): a terminal slow to read never
    // holds up the editor. For frames and what goes between them.
    void send(std::string_view bytes);
    // Bytes queued that the terminal has not taken yet.
    bool queued() const { return sentUpTo_ < queue_.size(); }
    // What to poll for POLLOUT while bytes are queued.
    int queueFd() const { return ownOut_; }
    // Writes what the terminal takes now of the queue.
    void flush();
    void writeError(std::string_view bytes);  // standard error
    // Bytes read from the terminal, as UTF-8.
    std::string received(std::string_view bytes) { return codeset_.fromTerminal(bytes); }

    // The cursor's colour before the editor set its own, as the terminal
    // answered the question on entering: the way out sets it again, for
    // terminals that do not give their own back on request (rxvt-unicode).
    void cursorColourWas(const std::string &name);

    // For a crash handler: puts the terminal back with the prepared bytes and
    // settings. Async-signal-safe.
    static void emergencyRestore();

private:
    void setModes(std::string_view alternate);
    void armEmergency();
    // The bytes that leave full screen: modes off, the pen and scroll region
    // reset, and under GNU screen the picture cleared.
    std::string wayback() const;
    // Reads the terminal until `reports` reports of `intro`, digits and
    // semicolons and `final` have come, or `ms` pass, or the terminal is
    // gone; what was read is dropped.
    void readUntil(std::string_view intro, char final, int ms, std::size_t reports = 1);
    // Writes the queue, waiting for the terminal as long as it takes.
    void drain();

    int in_, out_, err_;
    // The terminal opened again, non-blocking, for what is sent: the flag on
    // `out_`'s open file would be the shell's too, and any program's that
    // shares it. -1 when that could not be done: then `send` writes it all.
    int ownOut_ = -1;
    std::string queue_;
    std::size_t sentUpTo_ = 0;
    bool fullScreen_ = false;
    bool mouse_ = false;
    TerminalSize size_;
    termios saved_{};
    TerminalCodeset codeset_;
    std::string cursorColour_;  // as it was, "" while not known
};

}  // namespace terminal
