// The emulated machine's host in a real terminal. At an idle point it shows
// what changed and blocks until input, a signal or the repeat deadline; input
// goes into the machine one event per idle point, so the editor sees each
// click and each step of a drag. The host talks only to the Machine, never to
// the editor.
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/main.h"
#include "hosts/terminal/consoletext.h"
#include "hosts/terminal/inputdecoder.h"
#include "hosts/terminal/outputpace.h"
#include "hosts/terminal/picture.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/settings.h"
#include "hosts/terminal/tty.h"
#include "platform/machine.h"

namespace terminal {

// Thrown out of an idle point or a wait when a signal (SIGHUP, SIGTERM, or any
// other whose default is to end the process) or the terminal going away ends
// the program; the program's main catches it.
struct HangupEnd {
    int signal;
};

// Thrown out of an idle point when the user leaves with q while the window
// is too small to show the editor.
struct LeaveEnd {};

// Thrown when the editor first needs the full screen and the terminal cannot
// give it (see TerminalHost::refuseFullScreen).
struct NoTerminalEnd {
    std::string why;
};

class TerminalHost : public Host {
public:
    // `rescue` gives the program's unsaved drawing for the emergency copy.
    TerminalHost(Tty &tty, const Settings &settings, std::function<std::optional<EditorRescue>()> rescue);

    // The standard streams cannot serve the full screen (`why`): what the
    // editor writes before it (the command line's messages, --help) still
    // goes out as text, then the run ends with NoTerminalEnd.
    void refuseFullScreen(std::string why) { refusal_ = std::move(why); }

    void idle(Machine &machine, bool paced) override;
    void wait(Machine &machine, int units) override;
    void consoleBytes(std::string_view bytes) override;
    void errorBytes(std::string_view bytes) override;
    void bell() override;
    void clipboard(std::string_view utf8) override;

    // The run is over (`signal` non-zero when a signal ended it): the terminal
    // back as it was, then what was held for standard error, the message left
    // before an error end, and the emergency copy of an unsaved drawing.
    void finish(int status, int signal);
    // The user left while the window was too small: the terminal back and
    // the emergency copy of an unsaved drawing. The exit status: 0, or 1
    // when there was a drawing to save.
    int leave();
    // From the crash handler, the terminal already restored: the emergency copy.
    void rescue(int signal);

private:
    using Clock = std::chrono::steady_clock;

    void enterFullScreen();
    void probeTerminal();
    // Shows the machine's screen, unless the terminal has not yet taken or
    // shown enough of what went before: then the frame waits for room or an
    // answer.
    void render(Machine &machine);
    // Leaves full screen, the answers to the pace's queries read on the way
    // (`buttonHeld`: see Tty::leaveFullScreen).
    void leaveFullScreen(bool buttonHeld);
    // Waits up to `timeoutMs` (-1: no limit) for input or a signal and takes
    // in what came.
    void pump(Machine *machine, int timeoutMs);
    void readInput();
    void collect();
    void actOnSignals(Machine *machine);
    bool deliverOne(Machine &machine);
    void holdWhileTooSmall(Machine &machine);
    void giveBack();
    void endStartupLine();
    // Writes the emergency copy of an unsaved drawing, saying so after
    // `ended`; false when nothing was unsaved.
    bool rescueAs(const std::string &ended);
    void deliverMouse(Machine &machine, const MouseReport &report);
    void noteButtons(const MouseReport &report);

    Tty &tty_;
    Settings settings_;
    std::function<std::optional<EditorRescue>()> rescue_;
    InputDecoder decoder_;
    Composer composer_;
    Renderer renderer_;
    OutputPace pace_;
    bool frameHeld_ = false;  // a frame was held back: the next answer or room lets it go
    ConsoleText startupText_;
    bool started_ = false;  // the editor has cleared the screen: full-screen from then on
    bool ended_ = false;
    std::string refusal_;
    bool startupLineOpen_ = false;  // start-up text was written that did not end its line
    std::string heldErrors_;
    std::string recentConsole_;  // console bytes since the last idle point
    std::deque<InputEvent> queue_;
    Clock::time_point quietSince_ = Clock::now();
    // The answers to the start-up probe while it waits for them.
    struct ProbeAnswers {
        bool asking = false;
        std::vector<int> cols;  // of the cursor reports, in order
        Clock::time_point firstAt;
        std::size_t late = 0;  // reports that came after the probe stopped waiting
    };
    ProbeAnswers probe_;
    // The mouse buttons down as the reports read so far tell (bit per
    // button): the way out waits for their release.
    unsigned buttonsDown_ = 0;
};

}  // namespace terminal
