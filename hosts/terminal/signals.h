// Signals as the front end takes them. The handlers only record what came
// and wake the loop through a pipe; the loop does the work (FTXUI's
// RecordSignal). The crash signals are the exception: they cannot wait for
// the loop, so their handler restores the terminal at once.
#pragma once

namespace terminal {

struct SignalsSeen {
    int hangup = 0;          // SIGHUP, SIGTERM or SIGQUIT: the number of the first
    bool suspend = false;    // SIGTSTP
    bool resume = false;     // SIGCONT
    bool resize = false;     // SIGWINCH
    bool any() const { return hangup || suspend || resume || resize; }
};

namespace signals {

// Installs the handlers; SIGINT is ignored (Ctrl+C is an ordinary key) and so
// is SIGPIPE. `onCrash` runs in the crash handler after the terminal is
// restored: a last attempt to save the drawing, made knowing it is not
// async-signal-safe.
void install(void (*onCrash)());
// The descriptor that becomes readable when a signal was recorded.
int wakefd();
// What was recorded since the last call; empties the pipe.
SignalsSeen take();
// Stops the process as SIGTSTP would have, and returns once continued.
void stopself();

}  // namespace signals
}  // namespace terminal
