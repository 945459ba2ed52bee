#include "hosts/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "hosts/terminal/tty.h"

namespace terminal::signals {

namespace {

int pipeFds[2] = {-1, -1};
std::atomic<int> hangupSignal{0};
// A stop and a continue may both be waiting when the loop looks: which came
// last decides, so each is recorded with its place in the order of arrival.
std::atomic<unsigned> arrivals{0}, suspendAt{0}, resumeAt{0};
std::atomic<bool> resizeSeen{false};
// Set after each wake-up byte is written: the loop looks at its signals at
// every idle point, and only then need the pipe be emptied.
std::atomic<bool> pending{false};
unsigned suspendTaken = 0, resumeTaken = 0;
void (*crashHook)(int) = nullptr;
// Set while stopself is about to stop the process: a continue then returns
// it to stopself past the stop.
sigjmp_buf stopJump;
volatile sig_atomic_t stopArmed = 0;

// What stays as it is: the signals the loop takes in its own way, the crash
// signals, and those the kernel never lets a handler have.
bool handledapart(int sig) {
    switch (sig) {
    case SIGTSTP:
    case SIGCONT:
    case SIGWINCH:
    case SIGINT:
    case SIGCHLD:
    case SIGURG:
    case SIGTTIN:
    case SIGTTOU:
    case SIGSTOP:
    case SIGKILL:
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT: return true;
    default: return false;
    }
}

// A runaway recursion leaves no stack for the crash handler: it runs on one
// of its own.
alignas(16) char crashStack[256 * 1024];

void wake() {
    int saved = errno;
    char b = 0;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &b, 1);
    pending = true;
    errno = saved;
}

void record(int sig) {
    switch (sig) {
    case SIGTSTP: suspendAt = ++arrivals; break;
    case SIGCONT:
        resumeAt = ++arrivals;
        if (stopArmed) {
            stopArmed = 0;
            wake();
            siglongjmp(stopJump, 1);
        }
        break;
    case SIGWINCH: resizeSeen = true; break;
    default: {
        int none = 0;
        hangupSignal.compare_exchange_strong(none, sig);
        break;
    }
    }
    wake();
}

// `held`: the signals that wait while the handler runs.
void handle(int sig, void (*fn)(int), int flags, std::initializer_list<int> held = {}) {
    struct sigaction sa = {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    for (int other : held) sigaddset(&sa.sa_mask, other);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, nullptr);
}

void crash(int sig) {
    Tty::emergencyRestore();
    if (crashHook) {
        // Should the attempt hang on a lock the crash left held, the alarm
        // ends it, as it would no longer while it only counts as an end.
        handle(SIGALRM, SIG_DFL, 0);
        alarm(2);
        crashHook(sig);
    }
    // The handler was reset on entry (SA_RESETHAND): the signal now does what
    // it always does.
    ::raise(sig);
}

}  // namespace

void install(void (*onCrash)(int)) {
    crashHook = onCrash;
    if (pipeFds[0] < 0 && ::pipe(pipeFds) == 0) {
        for (int fd : pipeFds) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    // Between the classic signals and SIGRTMIN lie those the C library keeps
    // for itself.
    constexpr int LAST_CLASSIC = 31;
    for (int sig = 1; sig <= SIGRTMAX; sig++) {
        if (!handledapart(sig) && (sig <= LAST_CLASSIC || sig >= SIGRTMIN)) handle(sig, record, SA_RESTART);
    }
    // A stop and a continue that come together would otherwise both be set
    // up for delivery at once, the later one's handler running first: each
    // holds the other back while it records its place in the order.
    for (int sig : {SIGTSTP, SIGCONT}) handle(sig, record, SA_RESTART, {SIGTSTP, SIGCONT});
    handle(SIGWINCH, record, SA_RESTART);
    stack_t stack = {};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    ::sigaltstack(&stack, nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        handle(sig, crash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    handle(SIGINT, SIG_IGN, 0);
}

int wakefd() { return pipeFds[0]; }

SignalsSeen take() {
    if (pending.exchange(false)) {
        char buf[64];
        while (::read(pipeFds[0], buf, sizeof buf) > 0) {}
    }
    SignalsSeen seen;
    seen.hangup = hangupSignal.load();
    unsigned suspend = suspendAt.load(), resume = resumeAt.load();
    seen.suspend = suspend != suspendTaken && suspend > resume;
    seen.resume = resume != resumeTaken;
    suspendTaken = suspend;
    resumeTaken = resume;
    seen.resize = resizeSeen.exchange(false);
    return seen;
}

void stopself() {
    // A continue that came after the stop was taken has already answered it:
    // stopping now would wait for another continue that nobody sends. One
    // that comes after the look but before the stop (the process may lose
    // the processor in between, under load for a long time) is delivered
    // before the next instruction, and its handler jumps back here past the
    // stop. Only one the kernel drops for the stop signal sent in the same
    // instant can still be missed.
    //
    // The stop is SIGSTOP, which no handler takes. Setting SIGTSTP to its
    // default action and raising it would leave a window in which another
    // SIGTSTP of a storm stops the process with the handler gone, and the
    // raise after its continue would then stop it again for good. SIGSTOP
    // also stops a process group the kernel counts as orphaned (run straight
    // under a terminal multiplexer, say), for which it drops SIGTSTP: whoever
    // sent the signal asked for the stop.
    if (sigsetjmp(stopJump, 1) == 0) {
        stopArmed = 1;
        if (resumeAt.load() <= suspendTaken) ::kill(::getpid(), SIGSTOP);
    }
    stopArmed = 0;
}

std::string name(int signal) {
    if (signal >= SIGRTMIN && signal <= SIGRTMAX)
        return signal == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
    if (const char *abbrev = ::sigabbrev_np(signal)) return std::string("SIG") + abbrev;
    return "signal " + std::to_string(signal);
}

}  // namespace terminal::signals
