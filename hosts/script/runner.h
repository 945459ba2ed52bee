// tebra-script: a program on the emulated machine with no terminal, driven by
// a script. At each idle point of the program the runner carries out script
// lines up to and including one input event; dumps go to standard output.
//
//   tebra-script [--mouse=present|absent|broken] [--console=FILE] [--clipboard=FILE] SCRIPT [ARG...]
//   tebra-script --help | -h
//
// Exit status: the program's exit code; 3 when the script runs out at an idle
// point while the program still runs; 2 for bad options or a malformed script
// (then nothing runs) or a script that cannot be read; 4 when a shot could not
// be written; 0 for the help. The script is read twice, line by line (a check
// of every line, then the play), so its length costs no memory; a file
// changed between the two readings ends the play at its first malformed
// line, with status 2.
#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/main.h"
#include "hosts/script/dump.h"
#include "hosts/script/scriptlines.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/repeat.h"

// What the runner plays: the program's entry (Shift-JIS arguments, argv[0]
// its name) and what it shows of itself to `dump sheet` and `dump state`; the
// runner asks for no rescue.
using ScriptProgram = EditorProgram;

inline constexpr int SCRIPT_STATUS_BAD_SCRIPT = 2;
inline constexpr int SCRIPT_STATUS_RAN_OUT = 3;
inline constexpr int SCRIPT_STATUS_NO_SHOT = 4;

// What a `shot` line writes to its file; the reason when it cannot.
using ShotWriter =
    std::function<std::optional<std::string>(Machine &machine, const ScriptProgram &program, const std::string &path)>;

struct RunnerOptions {
    MouseKind mouse = MouseKind::Present;
    std::string consoleFile;    // empty: the console is not written anywhere
    std::string clipboardFile;  // the last text sent to the desktop's clipboard (UTF-8); empty: none
    std::string scriptFile;
    std::vector<std::string> args;     // the program's arguments, UTF-8
    int repeatMs = DEFAULT_REPEAT_MS;  // R: one held-repeat step per R of a `sleep`
    bool help = false;                 // --help or -h: the usage on standard output, status 0
    ShotWriter shotWriter;             // none: the screen as a 640 x 400 PNG
};

// The command line after argv[0]; nullopt and `error` set when it is bad.
std::optional<RunnerOptions> parseoptions(const std::vector<std::string> &args, std::string &error);

// Checks every line (one pass), then plays them against the program (a second
// pass); `options.scriptFile` names them in a message when they cannot be read.
int playscript(const RunnerOptions &options, script::ScriptLines &lines, const ScriptProgram &program,
               std::ostream &out, std::ostream &err);

// The same for a script held in memory.
int runscript(const RunnerOptions &options, std::string_view scriptText, const ScriptProgram &program,
              std::ostream &out, std::ostream &err);

// The whole of tebra-script: options, TEBRA_REPEAT_MS, reading the script file.
int scriptmain(int argc, char **argv, const ScriptProgram &program, std::ostream &out, std::ostream &err);
