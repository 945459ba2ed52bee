// tebra: the editor on the emulated PC-9801 in a real terminal.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "program/main.h"
#include "hosts/terminal/codeset.h"
#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminalhost.h"
#include "platform/commandline.h"
#include "platform/pc98.h"

namespace {

// Stays null until main has built the host. The crash handler gets only a signal number, so it
// finds the host through this pointer.
terminal::TerminalHost *crashHost = nullptr;

// An unset variable gives nullopt, one set to nothing an empty string, so the two stay distinct
// for the callers.
std::optional<std::string> environment(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void rescueaftercrash(int signal) {
    if (crashHost) crashHost->rescue(signal);
}

}  // namespace

int main(int argc, char **argv) {
    std::string error;
    terminal::Settings settings = terminal::readsettings(environment, error);
    if (!error.empty()) {
        std::fprintf(stderr, "tebra: %s\n", error.c_str());
        return 1;
    }
    terminal::Tty tty(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, terminal::localecodeset(environment));
    const EditorProgram program = tebraprogram();
    terminal::TerminalHost host(tty, settings, program.rescue);
    // Refused only when the full screen is needed, so that --help, --version
    // and the option messages work into a pipe too.
    host.refuseFullScreen(terminal::Tty::unusable(STDIN_FILENO, STDOUT_FILENO));
    MachineConfig config;
    config.mouse = settings.mouse ? MouseKind::Present : MouseKind::Absent;
    Machine machine(host, config);
    MachineBinding binding(machine);
    // Set before the handlers go in, so that a signal caught by them finds the host to rescue.
    crashHost = &host;
    terminal::signals::install(rescueaftercrash);

    CommandLine commandLine(std::vector<std::string>(argv, argv + argc));

    int status = 0, signal = 0;
    // The editor ends by returning its status or by an exception thrown through it. MachineExit
    // carries the exit code, and HangupEnd ends with status 1 and its signal; both go on to
    // finish() below, as a plain return does. LeaveEnd and NoTerminalEnd return from their
    // handlers instead, without finish().
    try {
        status = program.main(commandLine.argc(), commandLine.argv());
    } catch (const MachineExit &e) {
        status = e.code;
    } catch (const terminal::HangupEnd &e) {
        signal = e.signal;
        status = 1;
    } catch (const terminal::LeaveEnd &) {
        return host.leave();
    } catch (const terminal::NoTerminalEnd &e) {
        std::fprintf(stderr, "tebra: %s\n", e.why.c_str());
        return 1;
    }
    // The signal is 0 here unless a hangup ended the editor.
    host.finish(status, signal);
    return status;
}
