#include "hosts/terminal/terminalhost.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "hosts/terminal/osc52.h"
#include "platform/rescuefile.h"
#include "hosts/terminal/signals.h"
#include "platform/charset.h"
#include "platform/utf8.h"

namespace terminal {

namespace {

// The answers to the start-up probe take a round trip; over a slow link they
// may not come at all.
constexpr int PROBE_MS = 300;
constexpr std::size_t RECENT_LIMIT = 4096;
// What the terminal is asked at start-up, in one round trip, each answer a
// cursor position report but one:
// - ○, ambiguous in width: the cursor is then in column 2 where the terminal
//   draws such glyphs narrow, in column 3 where wide;
// - ＝, full width: two columns further where the terminal draws such glyphs
//   wide;
// - a half-width ｱ, then ＝, each with a request to repeat it twice: three
//   times its width further where the terminal repeats it, once where it
//   ignores the request (tmux repeats only ASCII, libvterm a wide glyph fewer
//   times than asked);
constexpr std::string_view PROBE = "\x1b[H\xe2\x97\x8b\x1b[6n\xef\xbc\x9d\x1b[6n\xef\xbd\xb1\x1b[2b\x1b[6n"
                                   "\xef\xbc\x9d\x1b[2b\x1b[6n";
constexpr std::size_t PROBE_REPORTS = 4;

int mssince(std::chrono::steady_clock::time_point t) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
}

// Whole milliseconds until `t`, rounded up: a wait that ended a fraction of
// a millisecond early would have the loop spin through the rest.
int msuntil(std::chrono::steady_clock::time_point t) {
    auto left = t - std::chrono::steady_clock::now();
    return left.count() <= 0 ? 0 : int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// A host path as the user may read it: a control character, or a byte that
// starts no character, shows as its glyph, so a file's name cannot drive the
// terminal.
std::string readablepath(std::string_view path) {
    std::string out;
    while (!path.empty()) {
        auto c = utf8::decodefirst(path);
        if (c && c->codepoint >= 0x20 && !(c->codepoint >= 0x7F && c->codepoint < 0xA0)) {
            out += path.substr(0, c->length);
            path.remove_prefix(c->length);
        } else {
            out += charset::glyph(std::uint8_t(path[0]));
            path.remove_prefix(1);
        }
    }
    return out;
}

// The emergency file is named in full: the user may no longer know which
// folder the editor ran in.
std::string absolutepath(const std::string &path) {
    if (path.starts_with('/')) return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    std::string dir = cwd;
    return dir == "/" ? dir + path : dir + "/" + path;
}

}  // namespace

TerminalHost::TerminalHost(Tty &tty, const Settings &settings, std::function<std::optional<EditorRescue>()> rescue)
    : tty_(tty), settings_(settings), rescue_(std::move(rescue)), decoder_(settings.escMs, settings.wheelPairs) {
    if (settings.ambiguous == Settings::Ambiguous::Wide) composer_.setAmbiguous(AmbiguousWidth::Wide);
    renderer_.setErasesInColour(settings.erasesInColour);
}

void TerminalHost::idle(Machine &machine, bool paced) {
    if (!started_) enterFullScreen();
    recentConsole_.clear();
    actOnSignals(&machine);  // before any input queued behind them
    if (tty_.size().fits() && deliverOne(machine)) return;
    render(machine);
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.repeatMs);
    for (;;) {
        bool blind = !tty_.size().fits();
        int timeoutMs = paced && !blind ? msuntil(deadline) : -1;
        if (frameHeld_) {
            int giveUpMs = pace_.msUntilGiveUp(Clock::now());
            if (giveUpMs >= 0 && (timeoutMs < 0 || giveUpMs < timeoutMs)) timeoutMs = giveUpMs;
        }
        pump(&machine, timeoutMs);
        if (!tty_.size().fits()) {
            holdWhileTooSmall(machine);
            continue;
        }
        if (deliverOne(machine)) return;
        if (paced && Clock::now() >= deadline) return;
    }
}

// While the window is too small the editor waits: the user cannot see what
// keys or clicks would do. Only releases go through, so that no button stays
// down in the driver, and q, which leaves (as the request on the screen says).
void TerminalHost::holdWhileTooSmall(Machine &machine) {
    for (InputEvent &e : queue_) {
        if (auto *m = std::get_if<MouseReport>(&e); m && m->action == MouseAction::Release) deliverMouse(machine, *m);
        if (auto *k = std::get_if<KeyBytes>(&e); k && (k->bytes == "q" || k->bytes == "Q")) {
            queue_.clear();
            throw LeaveEnd{};
        }
    }
    queue_.clear();
}

void TerminalHost::wait(Machine &machine, int units) {
    if (!refusal_.empty()) return;  // no terminal to show the pause on
    // With pauses switched off, what a pause would show is replaced before
    // anyone could see it: the next idle point draws the screen as it is then.
    if (settings_.waitMs == 0) return;
    render(machine);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::int64_t(units) * settings_.waitMs);
    while (Clock::now() < deadline) pump(&machine, msuntil(deadline));
}

void TerminalHost::consoleBytes(std::string_view bytes) {
    if (started_) {
        recentConsole_ += bytes;
        if (recentConsole_.size() > RECENT_LIMIT) recentConsole_.erase(0, recentConsole_.size() - RECENT_LIMIT);
        return;
    }
    std::string text;
    bool cleared = startupText_.feed(bytes, text);
    tty_.write(text);
    if (!text.empty()) startupLineOpen_ = text.back() != '\n';
    if (cleared) {
        enterFullScreen();
        consoleBytes(bytes);  // what follows the clear belongs to the full screen
    }
}

void TerminalHost::errorBytes(std::string_view bytes) {
    if (started_ && !ended_)
        heldErrors_ += bytes;
    else
        tty_.writeError(errortext(bytes));
}

void TerminalHost::bell() { tty_.send("\a"); }

void TerminalHost::clipboard(std::string_view utf8) {
    if (tty_.fullScreen()) tty_.send(osc52(utf8));
}

void TerminalHost::enterFullScreen() {
    if (!refusal_.empty()) {
        endStartupLine();  // the refusal follows on standard error
        throw NoTerminalEnd{refusal_};
    }
    started_ = true;
    tty_.enterFullScreen(settings_.mouse);
    using Feature = Settings::Feature;
    if (settings_.ambiguous == Settings::Ambiguous::Probe || settings_.rep == Feature::Probe)
        probeTerminal();
    else
        renderer_.setAmbiguousKnown(true);
    if (settings_.rep != Feature::Probe) renderer_.setRep(settings_.rep == Feature::On, settings_.rep == Feature::On);
    renderer_.invalidate();
}

// Whatever the probe printed goes with the full clear of the first frame.
void TerminalHost::probeTerminal() {
    probe_ = ProbeAnswers{};
    probe_.asking = true;
    tty_.write(PROBE);
    const auto start = Clock::now();
    // Once the first report came, the rest of the round trip is on its way:
    // over a slow link it may take as long again.
    auto left = [&] { return PROBE_MS - mssince(probe_.cols.empty() ? start : probe_.firstAt); };
    while (probe_.cols.size() < PROBE_REPORTS && left() > 0) pump(nullptr, left());
    probe_.asking = false;
    const std::vector<int> &cols = probe_.cols;
    // A terminal that answered can be asked how far the frames have got; the
    // reports still to come are the probe's, not answers to the pace.
    pace_.setAnswering(!cols.empty());
    probe_.late = cols.empty() ? 0 : PROBE_REPORTS - cols.size();
    if (cols.size() == PROBE_REPORTS) pace_.roundTrip(Clock::now() - start);
    if (settings_.ambiguous == Settings::Ambiguous::Probe)
        composer_.setAmbiguous(!cols.empty() && cols[0] == 3 ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow);
    renderer_.setAmbiguousKnown(!cols.empty() || settings_.ambiguous != Settings::Ambiguous::Probe);
    renderer_.setWideKnown(cols.size() >= 2 && cols[0] > 0 && cols[1] == cols[0] + 2);
    bool answered = cols.size() == PROBE_REPORTS;
    renderer_.setRep(answered && cols[2] == cols[1] + 3, answered && cols[3] == cols[2] + 3 * (cols[1] - cols[0]));
}

void TerminalHost::render(Machine &machine) {
    if (!tty_.fullScreen()) return;
    // While the terminal has not taken all of the frame before, none is made:
    // the next is made from the screen as it is once it has.
    frameHeld_ = tty_.queued();
    if (frameHeld_) return;
    // An answer that came meanwhile is read first.
    if (!pace_.mayWrite(Clock::now())) pump(nullptr, 0);
    frameHeld_ = !pace_.mayWrite(Clock::now());
    if (frameHeld_) return;
    std::string frame = renderer_.frame(composer_.compose(viewof(machine)), tty_.size());
    if (frame.empty()) return;
    if (pace_.written(frame.size(), Clock::now())) frame += OutputPace::QUERY;
    tty_.send(frame);
}

void TerminalHost::leaveFullScreen(bool buttonHeld) {
    tty_.leaveFullScreen(buttonHeld, pace_.unanswered());
    pace_.forget();
}

void TerminalHost::pump(Machine *machine, int timeoutMs) {
    int escMs = decoder_.msUntilTimeout();
    if (escMs >= 0 && (timeoutMs < 0 || escMs < timeoutMs)) timeoutMs = escMs;
    // Room in the terminal for what is queued wakes the wait too.
    bool queued = tty_.queued();
    pollfd fds[3] = {{tty_.in(), POLLIN, 0}, {signals::wakefd(), POLLIN, 0}, {tty_.queueFd(), POLLOUT, 0}};
    int n = ::poll(fds, queued ? 3 : 2, timeoutMs);
    // A signal never waits behind input: an end comes before the keys that
    // arrived with it, a stop before anything is read.
    actOnSignals(machine);
    if (n > 0 && fds[0].revents) readInput();
    if (n > 0 && queued && fds[2].revents) tty_.flush();
    if (decoder_.msUntilTimeout() >= 0) {
        decoder_.timeout(mssince(quietSince_));
        quietSince_ = Clock::now();
    }
    collect();
    // An answer (or the end of waiting for one), or the terminal having taken
    // the frame before, lets the held frame go, made from the screen as it is now.
    if (machine && frameHeld_) render(*machine);
}

void TerminalHost::readInput() {
    char buf[4096];
    ssize_t n = ::read(tty_.in(), buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) throw HangupEnd{SIGHUP};  // the terminal is gone
    if (n < 0) return;
    decoder_.add(tty_.received(std::string_view(buf, std::size_t(n))));
    quietSince_ = Clock::now();
}

void TerminalHost::collect() {
    for (InputEvent &e : decoder_.take()) {
        if (auto *m = std::get_if<MouseReport>(&e)) noteButtons(*m);
        if (auto *report = std::get_if<CursorReport>(&e)) {
            if (probe_.asking && probe_.cols.size() < PROBE_REPORTS) {
                if (probe_.cols.empty()) probe_.firstAt = Clock::now();
                probe_.cols.push_back(report->col);
            } else if (probe_.late > 0) {
                probe_.late--;
            } else if (!probe_.asking) {
                pace_.answered(Clock::now());
            }
        } else if (auto *colour = std::get_if<CursorColourReport>(&e)) {
            tty_.cursorColourWas(colour->name);
        } else if (std::holds_alternative<ModeReport>(e)) {
            // The answer to a question the editor no longer asks: no input.
        } else if (std::holds_alternative<Unconvertible>(e)) {
            bell();
        } else if (auto *m = std::get_if<MouseReport>(&e);
                   m && m->action == MouseAction::Motion && !queue_.empty() &&
                   std::holds_alternative<MouseReport>(queue_.back()) &&
                   std::get<MouseReport>(queue_.back()).action == MouseAction::Motion) {
            queue_.back() = e;  // hover with no button down: only where it ends matters
        } else {
            queue_.push_back(std::move(e));
        }
    }
}

// Only a press counts as a button going down: rxvt-unicode reports hover
// after a click as a drag of the left button. Motion says none is down.
void TerminalHost::noteButtons(const MouseReport &r) {
    if (r.action == MouseAction::Press && r.button >= 0) buttonsDown_ |= 1u << r.button;
    if (r.action == MouseAction::Release && r.button >= 0) buttonsDown_ &= ~(1u << r.button);
    if ((r.action == MouseAction::Release && r.button < 0) || r.action == MouseAction::Motion) buttonsDown_ = 0;
}

void TerminalHost::actOnSignals(Machine *machine) {
    SignalsSeen seen = signals::take();
    if (!seen.any()) return;
    if (seen.hangup) throw HangupEnd{seen.hangup};
    if (seen.suspend) {
        bool full = tty_.fullScreen();
        leaveFullScreen(false);
        signals::stopself();
        if (full) tty_.enterFullScreen(settings_.mouse);
        seen = signals::take();  // the SIGCONT that woke us is this resume
        if (seen.hangup) throw HangupEnd{seen.hangup};
        renderer_.invalidate();
    }
    if (seen.resume) {
        tty_.reassert();
        renderer_.invalidate();
    }
    if (seen.resize) renderer_.invalidate();
    // The window may have changed while the editor was stopped, too.
    if (seen.resize || seen.resume || seen.suspend) tty_.measure();
    // Without a machine (the start-up probe) the next frame is drawn whole anyway.
    if (machine) render(*machine);
}

bool TerminalHost::deliverOne(Machine &machine) {
    if (queue_.empty()) return false;
    InputEvent e = std::move(queue_.front());
    queue_.pop_front();
    if (auto *k = std::get_if<KeyBytes>(&e))
        machine.keyboard.enter(k->bytes);
    else if (auto *p = std::get_if<Paste>(&e))
        machine.keyboard.paste(std::move(p->text));
    else if (auto *edit = std::get_if<EditKeyPress>(&e))
        machine.keyboard.press(edit->key);
    else if (auto *m = std::get_if<MouseReport>(&e))
        deliverMouse(machine, *m);
    return true;
}

void TerminalHost::deliverMouse(Machine &machine, const MouseReport &r) {
    MouseDriver &mouse = machine.mouse;
    if (mouse.kind() == MouseKind::Absent) return;
    bool inside = r.col < TextScreen::COLS && r.row < TextScreen::ROWS;
    // A release is never lost, or the driver would think the button still
    // held; other reports from outside the 80 x 25 screen mean nothing.
    if (!inside && r.action != MouseAction::Release) return;
    mouse.moveTo(cellcentrex(std::min(r.col, TextScreen::COLS - 1)),
                 cellcentrey(std::min(r.row, TextScreen::ROWS - 1)));
    int button = r.button == 0   ? MouseDriver::LEFT
                 : r.button == 1 ? MouseDriver::MIDDLE
                 : r.button == 2 ? MouseDriver::RIGHT
                                 : -1;
    if (r.action == MouseAction::Press && button >= 0) mouse.press(button);
    if (r.action == MouseAction::Release) {
        if (button >= 0) mouse.release(button);
        if (r.button == MouseReport::ANY_BUTTON) {
            for (int b : {MouseDriver::LEFT, MouseDriver::RIGHT, MouseDriver::MIDDLE})
                if (mouse.buttons() & (1u << b)) mouse.release(b);
        }
    }
}

void TerminalHost::giveBack() {
    ended_ = true;
    leaveFullScreen(buttonsDown_ != 0);
    endStartupLine();
    if (!heldErrors_.empty()) tty_.writeError(errortext(heldErrors_));
    heldErrors_.clear();
}

// A start-up message without a line end (the editor's DOS messages often have
// none) must not run into what follows on the normal screen: the shell's
// prompt, or a message on standard error. Leaving the full screen puts the
// cursor back at its end.
void TerminalHost::endStartupLine() {
    if (startupLineOpen_) tty_.write("\r\n");
    startupLineOpen_ = false;
}

void TerminalHost::finish(int status, int signal) {
    giveBack();
    if (status != 0 && !signal) {
        std::string message = ConsoleText::lastScreen(recentConsole_);
        while (!message.empty() && (message.back() == ' ' || message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        message.erase(0, message.find_first_not_of(" \r\n"));
        if (!message.empty()) tty_.writeError(message + "\n");
    }
    if (signal || status == 1 || status == 9) rescue(signal);
}

int TerminalHost::leave() {
    giveBack();
    return rescueAs("tebra: left while the window was too small") ? 1 : 0;
}

void TerminalHost::rescue(int signal) {
    std::string ended = signal ? "tebra: ended by " + signals::name(signal) : "tebra";
    if (!rescueAs(ended) && signal) tty_.writeError(ended + "\n");
}

bool TerminalHost::rescueAs(const std::string &ended) {
    std::optional<EditorRescue> drawing;
    if (rescue_) drawing = rescue_();
    if (!drawing) return false;
    RescueWritten written = writerescue(charset::filenametohost(drawing->fileName), drawing->contents);
    if (written.path.empty())
        tty_.writeError(ended + ": the unsaved drawing could not be written: " + readablepath(written.error) + "\n");
    else
        tty_.writeError(ended + ": the unsaved drawing was written to " + readablepath(absolutepath(written.path)) +
                        "\n");
    return true;
}

}  // namespace terminal
