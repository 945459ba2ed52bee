/*
 * Plays a script against a program on the emulated machine. scriptmain reads the options and opens
 * the file; playscript has checkscript go through the lines once, then gives the rewound lines to
 * a ScriptRunner. The runner is the machine's Host: at an idle point, idle() carries out dumps and
 * shots on the spot and returns after one input action, so the program can react to it. The place
 * in the script is kept in line_, action_ and sleepLeft_ from one idle point to the next. run()
 * loads the first line, calls the program and turns the way it ended into an exit status.
 */
#include "hosts/script/runner.h"

#include <cstdlib>
#include <fstream>
#include <ostream>

#include "hosts/picture/pngfile.h"
#include "hosts/script/script.h"
#include "hosts/script/scriptlines.h"
#include "hosts/script/transcoder.h"
#include "platform/commandline.h"
#include "platform/pc98.h"

namespace {

// Shown alone on the error stream after bad options, and followed by SCRIPT_LINES on the output
// stream for the help.
constexpr const char *USAGE =
    "usage: tebra-script [--mouse=present|absent|broken] [--console=FILE] [--clipboard=FILE] SCRIPT [ARG...]\n";
constexpr const char *SCRIPT_LINES =
    "Each line of SCRIPT is one of:\n"
    "  key NAME...            Enter Esc Backspace Tab Space Up Down Left Right RollUp RollDown\n"
    "                         Ins Del CtrlZ CtrlY CtrlC, a printable character, or 0xNN\n"
    "  type TEXT, burst TEXT  the rest of the line, one event per character or all at once\n"
    "  paste TEXT             the rest of the line as a bracketed paste; \\n \\r \\t \\\\ for\n"
    "                         LF, CR, a tab and a backslash\n"
    "  move|click|dblclick|down|up COL ROW [right|middle]\n"
    "  sleep MS               machine time with no new input\n"
    "  dump [screen] [attr] [gfx] [sheet] [state]\n"
    "  shot FILE              a picture of the screen as PNG\n"
    "  # ...                  a comment; blank lines are allowed too\n"
    "ARG... is the editor's command line. Status: the editor's, 3 when the script runs out\n"
    "while it still runs, 2 for bad options or a malformed or unreadable script, 4 when a\n"
    "shot could not be written.\n";
constexpr const char *PROGRAM_NAME = "tebra";

// Thrown from an idle point when no script line is left: it unwinds the
// program, which has no more input coming.
struct ScriptRanOut {};

// Keeps references to the lines, the program and the streams, so the caller must keep these alive
// until run() has returned. An object is good for one run, because the place in the script is not
// reset.
class ScriptRunner : public Host {
public:
    ScriptRunner(script::ScriptLines &lines, const ScriptProgram &program, const RunnerOptions &options,
                 std::ostream &out, std::ostream &err, std::ostream *console)
        : lines_(lines), mouse_(options.mouse != MouseKind::Absent), program_(program), repeatMs_(options.repeatMs),
          shotWriter_(options.shotWriter), clipboardFile_(options.clipboardFile), out_(out), err_(err),
          console_(console) {}

    int run(const RunnerOptions &options);

    void idle(Machine &machine, bool paced) override;
    // Waits take no real time; only the machine would notice, and it has no clock.
    void wait(Machine &, int) override {}
    void consoleBytes(std::string_view bytes) override {
        if (console_) *console_ << consoleText_.feed(bytes);
    }
    void errorBytes(std::string_view bytes) override { err_ << errorText_.feed(bytes); }
    // Each text replaces the one before, as on a desktop.
    void clipboard(std::string_view utf8) override {
        // No file name means that clipboard texts are dropped silently; only a file that was asked
        // for can cause a message.
        if (clipboardFile_.empty()) return;
        std::ofstream file(clipboardFile_, std::ios::binary | std::ios::trunc);
        if (!file.write(utf8.data(), std::streamsize(utf8.size())))
            err_ << "tebra-script: cannot write " << script::visible(clipboardFile_) << "\n";
    }

private:
    // nextline() stores only lines that have actions, so an empty list means that the script is
    // used up. current() may be called only while this is false.
    bool atEnd() const { return line_.actions.empty(); }
    const script::Action &current() const { return line_.actions[action_]; }
    // The next line with actions into `line_`, none left at the end.
    void nextline();
    void advance();
    // Carries out the current sleep; true when it keeps the program at this idle point.
    bool sleepStep(int ms, bool paced);
    void deliver(Machine &machine, const script::Action &action);
    void dump(Machine &machine, unsigned sections);
    void shot(Machine &machine, const std::string &path, int lineNumber);
    std::optional<std::string> screenshot(Machine &machine, const std::string &path);
    // Carries out a dump or a shot; false for an input action.
    bool output(Machine &machine, const script::Action &action, int lineNumber);
    // After the program has ended: dumps still run, input is reported.
    void finish(Machine &machine);

    script::ScriptLines &lines_;
    // Whether mouse lines are accepted. It follows the same rule as checkscript, so a line that
    // passed the check is not refused in the play; a mouse of the "broken" kind still counts as
    // present.
    bool mouse_;
    const ScriptProgram &program_;
    int repeatMs_;
    ShotWriter shotWriter_;
    std::string clipboardFile_;
    std::ostream &out_, &err_;
    std::ostream *console_;
    // One transcoder for each stream, so that bytes fed for the console and for the error output
    // never mix in one conversion.
    SjisTranscoder consoleText_, errorText_;
    script::Line line_;  // the line being played
    // Counts blank lines and comments too, as the first pass does, so messages name the line as an
    // editor shows it.
    int lineNumber_ = 0;
    std::size_t action_ = 0;
    bool stopped_ = false;                     // no line is left to read
    bool changed_ = false;                     // the second reading differed from the checked script
    // -1 means that no sleep has begun. A script cannot produce that value, because MS is parsed
    // without a sign.
    int sleepLeft_ = -1;                       // of the current sleep, once it has begun
    std::optional<picture::ScreenFont> font_;  // read at the first shot
    // Remembered until the end: a failed shot does not stop the play but changes the exit status.
    bool shotFailed_ = false;
};

// Blank lines and comments parse to no actions and are passed over. On return line_ holds a line
// with at least one action and action_ is 0, or line_ is empty and stopped_ is set. Once stopped_
// is set, later calls read nothing more, so a message about the end appears only once.
void ScriptRunner::nextline() {
    action_ = 0;
    line_.actions.clear();
    std::string_view text;
    while (!stopped_ && lines_.next(text)) {
        script::ParsedLine parsed = script::parseline(text, ++lineNumber_, mouse_);
        if (!parsed.error.empty()) {
            // The file changed between the check and the play: the play ends here.
            err_ << parsed.error << "\n";
            stopped_ = changed_ = true;
        } else if (!parsed.line.actions.empty()) {
            line_ = std::move(parsed.line);
            return;
        }
    }
    // next() returns false both at the end and on a read error; failed() tells the two apart.
    // After a malformed line stopped_ is already set, and the failure is not reported a second
    // time.
    if (!stopped_ && lines_.failed()) {
        err_ << "tebra-script: the script could not be read again\n";
        changed_ = true;
    }
    stopped_ = true;
}

// A line may hold several actions, as "key Up Down" does, and each is delivered at its own idle
// point. The next line is read as soon as the last action is done.
void ScriptRunner::advance() {
    if (++action_ == line_.actions.size()) nextline();
}

// Takes one step of repeatMs_ for each paced idle point. With steps of 40, a sleep of 100 holds
// the program twice (60 left, then 20), and the third call ends it, dropping the remainder. An
// idle point that is not paced ends the sleep at once, whatever is left of it.
bool ScriptRunner::sleepStep(int ms, bool paced) {
    if (sleepLeft_ < 0) sleepLeft_ = ms;
    if (paced && sleepLeft_ >= repeatMs_) {
        sleepLeft_ -= repeatMs_;
        return true;
    }
    // Back to "not begun", or a following sleep line would go on with the remainder of this one.
    sleepLeft_ = -1;
    return false;
}

void ScriptRunner::idle(Machine &machine, bool paced) {
    // Actions that need no reaction from the program are worked off in this loop. A dump after a
    // key line therefore runs at the next idle point, when the program has already handled the
    // key.
    for (; !atEnd(); advance()) {
        const script::Action &action = current();
        if (output(machine, action, line_.number)) continue;
        if (const auto *sleep = std::get_if<script::Sleep>(&action)) {
            // Returns without advance(), so the next idle point finds the same sleep again.
            if (sleepStep(sleep->ms, paced)) return;
            continue;
        }
        deliver(machine, action);
        // The script moves on before the program sees the input, since the return leaves the loop
        // without its own advance().
        advance();
        return;
    }
    // Returning without input could leave the program waiting for ever, so it is unwound up to
    // run().
    throw ScriptRanOut{};
}

void ScriptRunner::deliver(Machine &machine, const script::Action &action) {
    if (const auto *key = std::get_if<script::KeyBytes>(&action)) {
        machine.keyboard.enter(key->bytes);
    } else if (const auto *editKey = std::get_if<script::EditKeyPress>(&action)) {
        machine.keyboard.press(editKey->key);
    } else if (const auto *paste = std::get_if<script::Paste>(&action)) {
        machine.keyboard.paste(paste->text);
    } else if (const auto *event = std::get_if<script::MouseEvent>(&action)) {
        MouseDriver &mouse = machine.mouse;
        int x = cellcentrex(event->col), y = cellcentrey(event->row);
        // The pointer goes to the centre of the cell first, so that the buttons act there. A
        // pointer already in place is not moved, which keeps the driver from being told of a move
        // that did not happen.
        if (mouse.x() != x || mouse.y() != y) mouse.moveTo(x, y);
        int presses = event->kind == script::MouseEvent::Click         ? 1
                      : event->kind == script::MouseEvent::DoubleClick ? 2
                                                                       : 0;
        // A double click is two full press and release pairs with no idle point between them. Down
        // and Up send just their half, so a drag can be written as down, move and up lines, with
        // the program running in between.
        for (int i = 0; i < presses; ++i) {
            mouse.press(event->button);
            mouse.release(event->button);
        }
        if (event->kind == script::MouseEvent::Down) mouse.press(event->button);
        if (event->kind == script::MouseEvent::Up) mouse.release(event->button);
    }
}

void ScriptRunner::dump(Machine &machine, unsigned sections) {
    // The sections are gathered first and come out in this fixed order, whatever order the line
    // names them in: "dump state screen" prints the screen first. The flush makes the dump visible
    // even if the program fails later.
    std::string text;
    if (sections & script::SECTION_SCREEN) text += dump::section("screen", dump::screen(machine.text));
    if (sections & script::SECTION_ATTR) text += dump::section("attr", dump::attr(machine.text));
    if (sections & script::SECTION_GFX) text += dump::section("gfx", dump::gfx(machine.gfx));
    if (sections & script::SECTION_SHEET) text += dump::section("sheet", dump::sheet(program_.sheet()));
    if (sections & script::SECTION_STATE) text += dump::section("state", dump::state(program_.state(), machine));
    out_ << text << std::flush;
}

void ScriptRunner::shot(Machine &machine, const std::string &path, int lineNumber) {
    // A writer given in the options takes the place of the PNG, and the font is then not needed.
    // Both report a failure as a text and success as nullopt.
    std::optional<std::string> failure = shotWriter_ ? shotWriter_(machine, program_, path) : screenshot(machine, path);
    if (failure) {
        err_ << "line " << lineNumber << ": no shot: " << *failure << "\n";
        shotFailed_ = true;
    }
}

std::optional<std::string> ScriptRunner::screenshot(Machine &machine, const std::string &path) {
    std::string error;
    // Loaded only when a shot needs it, so scripts without shots run where the font files are
    // missing. After a failure font_ stays empty and the next shot tries again.
    if (!font_) font_ = picture::ScreenFont::load(error);
    if (!font_) return error;
    picture::ScreenImage image;
    picture::renderscreen(machine.text, machine.gfx, *font_, image);
    if (!picture::writepng(image, path, error)) return error;
    return std::nullopt;
}

bool ScriptRunner::output(Machine &machine, const script::Action &action, int lineNumber) {
    if (const auto *dumpLine = std::get_if<script::Dump>(&action))
        dump(machine, dumpLine->sections);
    else if (const auto *shotLine = std::get_if<script::Shot>(&action))
        shot(machine, shotLine->path, lineNumber);
    else
        return false;
    return true;
}

void ScriptRunner::finish(Machine &machine) {
    // Steps by whole lines, so a key line of which only some names were played gives one message,
    // not one per name. Looking at the front action is enough, because a dump or shot line holds
    // exactly one.
    for (; !atEnd(); nextline())
        if (!output(machine, line_.actions.front(), line_.number))
            err_ << "line " << line_.number << ": the program has ended; input ignored\n";
}

int ScriptRunner::run(const RunnerOptions &options) {
    MachineConfig config;
    config.mouse = options.mouse;
    Machine machine(*this, config);
    // The machine must exist before it is bound and stay until the binding is gone; being declared
    // after it, the binding is destroyed first.
    MachineBinding binding(machine);

    std::vector<std::string> args{PROGRAM_NAME};
    args.insert(args.end(), options.args.begin(), options.args.end());
    CommandLine commandLine(args);

    // The first idle point takes an empty line_ for the end of the script, so a line has to be
    // loaded before the program starts.
    nextline();
    int status;
    bool ended = true;
    // The program can end in three ways: main returns, MachineExit carries a code out of deeper
    // calls, or idle() throws ScriptRanOut. The first two count as ended, and the lines that
    // remain go to finish().
    try {
        status = program_.main(commandLine.argc(), commandLine.argv());
    } catch (const MachineExit &exit) {
        status = exit.code;
    } catch (const ScriptRanOut &) {
        status = SCRIPT_STATUS_RAN_OUT;
        ended = false;
    }
    if (console_) *console_ << consoleText_.finish() << std::flush;
    // The program's own error text is completed before the runner adds its messages to the same
    // stream.
    err_ << errorText_.finish();
    if (ended)
        finish(machine);
    else
        err_ << "tebra-script: the script ran out while the program still runs\n";
    // A script that changed outweighs the other results, and a failed shot outweighs the program's
    // status, including the one for a script that ran out.
    if (changed_) return SCRIPT_STATUS_BAD_SCRIPT;
    return shotFailed_ ? SCRIPT_STATUS_NO_SHOT : status;
}

std::optional<MouseKind> mousekind(std::string_view name) {
    if (name == "present") return MouseKind::Present;
    if (name == "absent") return MouseKind::Absent;
    if (name == "broken") return MouseKind::ZeroButtons;
    return std::nullopt;
}

// The first pass: every malformed line is reported; true when there is none
// and the lines are back at their start for the play.
bool checkscript(script::ScriptLines &lines, const RunnerOptions &options, std::ostream &err) {
    bool good = true;
    std::string_view text;
    // Goes on after a malformed line so that one call reports them all.
    for (int number = 1; lines.next(text); ++number) {
        script::ParsedLine parsed = script::parseline(text, number, options.mouse != MouseKind::Absent);
        if (!parsed.error.empty()) {
            err << parsed.error << "\n";
            good = false;
        }
    }
    // A read error ends the loop just as the end of the script does, so it has to be asked for
    // here; otherwise a script read only in part would pass the check.
    if (lines.failed() || !lines.rewind()) {
        err << "tebra-script: cannot read " << script::visible(options.scriptFile) << "\n";
        return false;
    }
    return good;
}

}  // namespace

int playscript(const RunnerOptions &options, script::ScriptLines &lines, const ScriptProgram &program,
               std::ostream &out, std::ostream &err) {
    // The check comes before the console file is opened, so a malformed script does not empty a
    // file from an earlier run.
    if (!checkscript(lines, options, err)) return SCRIPT_STATUS_BAD_SCRIPT;
    std::ofstream console;
    if (!options.consoleFile.empty()) {
        console.open(options.consoleFile, std::ios::binary | std::ios::trunc);
        if (!console) {
            err << "tebra-script: cannot write " << script::visible(options.consoleFile) << "\n";
            return SCRIPT_STATUS_BAD_SCRIPT;
        }
    }
    ScriptRunner runner(lines, program, options, out, err, console.is_open() ? &console : nullptr);
    return runner.run(options);
}

std::optional<RunnerOptions> parseoptions(const std::vector<std::string> &args, std::string &error) {
    RunnerOptions options;
    std::size_t i = 0;
    // Options end at the first argument that is neither -h nor begins with "--"; that one is the
    // script. What follows belongs to the program, so a --help after the script name reaches the
    // program and not the runner.
    for (; i < args.size() && (args[i].starts_with("--") || args[i] == "-h"); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg.starts_with("--mouse=")) {
            std::optional<MouseKind> kind = mousekind(arg.substr(8));
            if (!kind) {
                error = "unknown mouse '" + script::visible(arg.substr(8)) + "'";
                return std::nullopt;
            }
            options.mouse = *kind;
        } else if (arg.starts_with("--clipboard=")) {
            options.clipboardFile = arg.substr(12);
            if (options.clipboardFile.empty()) {
                error = "--clipboard= needs a file name";
                return std::nullopt;
            }
        } else if (arg.starts_with("--console=")) {
            options.consoleFile = arg.substr(10);
            if (options.consoleFile.empty()) {
                error = "--console= needs a file name";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + script::visible(arg) + "'";
            return std::nullopt;
        }
    }
    if (i == args.size()) {
        error = "no script named";
        return std::nullopt;
    }
    options.scriptFile = args[i];
    options.args.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    return options;
}

int runscript(const RunnerOptions &options, std::string_view scriptText, const ScriptProgram &program,
              std::ostream &out, std::ostream &err) {
    script::TextLines lines(scriptText);
    return playscript(options, lines, program, out, err);
}

int scriptmain(int argc, char **argv, const ScriptProgram &program, std::ostream &out, std::ostream &err) {
    std::string error;
    // min(argc, 1) skips the program name and still gives an empty range when argc is 0.
    std::optional<RunnerOptions> options =
        parseoptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), error);
    if (!options) {
        err << "tebra-script: " << error << "\n" << USAGE;
        return SCRIPT_STATUS_BAD_SCRIPT;
    }
    if (options->help) {
        out << USAGE << SCRIPT_LINES;
        return 0;
    }
    // Read after the help has been dealt with, so a bad value in the environment cannot keep the
    // help from being shown.
    if (const char *repeat = std::getenv("TEBRA_REPEAT_MS")) {
        std::optional<int> ms = repeatmsfromtext(repeat);
        if (!ms) {
            err << "tebra-script: " << REPEAT_MS_RULE << "\n";
            return SCRIPT_STATUS_BAD_SCRIPT;
        }
        options->repeatMs = *ms;
    }
    std::unique_ptr<script::FileLines> lines = script::FileLines::open(options->scriptFile);
    if (!lines) {
        err << "tebra-script: cannot read " << script::visible(options->scriptFile) << "\n";
        return SCRIPT_STATUS_BAD_SCRIPT;
    }
    return playscript(*options, *lines, program, out, err);
}
