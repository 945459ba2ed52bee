// Signals as the front end takes them. The handlers only record what came
// and wake the loop through a pipe; the loop does the work (FTXUI's
// RecordSignal). The crash signals are the exception: they cannot wait for
// the loop, so their handler restores the terminal at once.
#pragma once
#include <string>

namespace terminal {

struct SignalsSeen {
    int hangup = 0;        // the first signal that ends the program (SIGHUP, SIGTERM, SIGUSR1, ...)
    bool suspend = false;  // SIGTSTP, and no SIGCONT after it
    bool resume = false;   // SIGCONT
    bool resize = false;   // SIGWINCH
    bool any() const { return hangup || suspend || resume || resize; }
};

namespace signals {

// Installs the handlers. Every signal whose default would end the process
// ends the program as SIGTERM does, through the loop; SIGINT is ignored
// (Ctrl+C is an ordinary key). `onCrash` runs in the crash handler after the
// terminal is restored, with the signal: a last attempt to save the drawing,
// made knowing it is not async-signal-safe.
void install(void (*onCrash)(int signal));
// The descriptor that becomes readable when a signal was recorded.
int wakefd();
// What was recorded since the last call; empties the pipe.
SignalsSeen take();
// Stops the process as SIGTSTP would have, and returns once continued.
void stopself();
// "SIGTERM", "SIGUSR1", "SIGRTMIN+3": the signal as the user names it.
std::string name(int signal);

}  // namespace signals
}  // namespace terminal
