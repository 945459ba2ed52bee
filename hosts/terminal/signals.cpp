#include "hosts/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "hosts/terminal/tty.h"

namespace terminal::signals {

namespace {

int pipeFds[2] = {-1, -1};
std::atomic<int> hangupSignal{0};
std::atomic<bool> suspendSeen{false}, resumeSeen{false}, resizeSeen{false};
void (*crashHook)() = nullptr;
// A runaway recursion leaves no stack for the crash handler: it runs on one
// of its own.
alignas(16) char crashStack[256 * 1024];

void wake() {
    int saved = errno;
    char b = 0;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &b, 1);
    errno = saved;
}

void record(int sig) {
    switch (sig) {
    case SIGHUP: case SIGTERM: case SIGQUIT: {
        int none = 0;
        hangupSignal.compare_exchange_strong(none, sig);
        break;
    }
    case SIGTSTP: suspendSeen = true; break;
    case SIGCONT: resumeSeen = true; break;
    case SIGWINCH: resizeSeen = true; break;
    default: break;
    }
    wake();
}

void crash(int sig) {
    Tty::emergencyRestore();
    if (crashHook) {
        alarm(2);   // should the attempt hang on a lock the crash left held
        crashHook();
    }
    // The handler was reset on entry (SA_RESETHAND): the signal now does what
    // it always does.
    ::raise(sig);
}

void handle(int sig, void (*fn)(int), int flags) {
    struct sigaction sa = {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void install(void (*onCrash)()) {
    crashHook = onCrash;
    if (pipeFds[0] < 0 && ::pipe(pipeFds) == 0) {
        for (int fd : pipeFds) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int sig : {SIGHUP, SIGTERM, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) handle(sig, record, SA_RESTART);
    stack_t stack = {};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    ::sigaltstack(&stack, nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        handle(sig, crash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    handle(SIGINT, SIG_IGN, 0);
    handle(SIGPIPE, SIG_IGN, 0);
}

int wakefd() { return pipeFds[0]; }

SignalsSeen take() {
    char buf[64];
    while (::read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    SignalsSeen seen;
    seen.hangup = hangupSignal.load();
    seen.suspend = suspendSeen.exchange(false);
    seen.resume = resumeSeen.exchange(false);
    seen.resize = resizeSeen.exchange(false);
    return seen;
}

void stopself() {
    // A process group with no parent in another group of the session (run
    // straight under a terminal multiplexer, say) would see the kernel drop
    // SIGTSTP, as nobody is there to continue it; whoever sent the signal
    // asked for the stop, so there SIGSTOP does it.
    pid_t parent = ::getppid();
    bool orphaned = ::getpgid(parent) == ::getpgrp() || ::getsid(parent) != ::getsid(0);
    if (orphaned) {
        ::kill(::getpid(), SIGSTOP);
        return;
    }
    handle(SIGTSTP, SIG_DFL, 0);
    ::raise(SIGTSTP);
    handle(SIGTSTP, record, SA_RESTART);
}

}  // namespace terminal::signals
