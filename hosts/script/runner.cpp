#include "hosts/script/runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "hosts/picture/pngfile.h"
#include "hosts/script/script.h"
#include "hosts/script/transcoder.h"
#include "platform/commandline.h"
#include "platform/pc98.h"

namespace {

constexpr const char *USAGE = "usage: tebra-script [--mouse=present|absent|broken] [--console=FILE] SCRIPT [ARG...]\n";
constexpr const char *SCRIPT_LINES =
    "Each line of SCRIPT is one of:\n"
    "  key NAME...            Enter Esc Backspace Tab Space Up Down Left Right RollUp RollDown\n"
    "                         Ins Del CtrlZ CtrlC, a printable character, or 0xNN\n"
    "  type TEXT, burst TEXT  the rest of the line, one event per character or all at once\n"
    "  move|click|dblclick|down|up COL ROW [right]\n"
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

class ScriptRunner : public Host {
public:
    ScriptRunner(std::vector<script::Line> lines, const ScriptProgram &program, const RunnerOptions &options,
                 std::ostream &out, std::ostream &err, std::ostream *console)
        : lines_(std::move(lines)), program_(program), repeatMs_(options.repeatMs), shotWriter_(options.shotWriter),
          out_(out), err_(err), console_(console) {}

    int run(const RunnerOptions &options);

    void idle(Machine &machine, bool paced) override;
    // Waits take no real time; only the machine would notice, and it has no clock.
    void wait(Machine &, int) override {}
    void consoleBytes(std::string_view bytes) override {
        if (console_) *console_ << consoleText_.feed(bytes);
    }
    void errorBytes(std::string_view bytes) override { err_ << errorText_.feed(bytes); }

private:
    bool atEnd() const { return line_ == lines_.size(); }
    const script::Action &current() const { return lines_[line_].actions[action_]; }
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

    std::vector<script::Line> lines_;
    const ScriptProgram &program_;
    int repeatMs_;
    ShotWriter shotWriter_;
    std::ostream &out_, &err_;
    std::ostream *console_;
    SjisTranscoder consoleText_, errorText_;
    std::size_t line_ = 0, action_ = 0;
    int sleepLeft_ = -1;                       // of the current sleep, once it has begun
    std::optional<picture::ScreenFont> font_;  // read at the first shot
    bool shotFailed_ = false;
};

void ScriptRunner::advance() {
    if (++action_ == lines_[line_].actions.size()) {
        ++line_;
        action_ = 0;
    }
}

bool ScriptRunner::sleepStep(int ms, bool paced) {
    if (sleepLeft_ < 0) sleepLeft_ = ms;
    if (paced && sleepLeft_ >= repeatMs_) {
        sleepLeft_ -= repeatMs_;
        return true;
    }
    sleepLeft_ = -1;
    return false;
}

void ScriptRunner::idle(Machine &machine, bool paced) {
    for (; !atEnd(); advance()) {
        const script::Action &action = current();
        if (output(machine, action, lines_[line_].number)) continue;
        if (const auto *sleep = std::get_if<script::Sleep>(&action)) {
            if (sleepStep(sleep->ms, paced)) return;
            continue;
        }
        deliver(machine, action);
        advance();
        return;
    }
    throw ScriptRanOut{};
}

void ScriptRunner::deliver(Machine &machine, const script::Action &action) {
    if (const auto *key = std::get_if<script::KeyBytes>(&action)) {
        machine.keyboard.enter(key->bytes);
    } else if (const auto *editKey = std::get_if<script::EditKeyPress>(&action)) {
        machine.keyboard.press(editKey->key);
    } else if (const auto *event = std::get_if<script::MouseEvent>(&action)) {
        MouseDriver &mouse = machine.mouse;
        int x = cellcentrex(event->col), y = cellcentrey(event->row);
        if (mouse.x() != x || mouse.y() != y) mouse.moveTo(x, y);
        int presses = event->kind == script::MouseEvent::Click         ? 1
                      : event->kind == script::MouseEvent::DoubleClick ? 2
                                                                       : 0;
        for (int i = 0; i < presses; ++i) {
            mouse.press(event->button);
            mouse.release(event->button);
        }
        if (event->kind == script::MouseEvent::Down) mouse.press(event->button);
        if (event->kind == script::MouseEvent::Up) mouse.release(event->button);
    }
}

void ScriptRunner::dump(Machine &machine, unsigned sections) {
    std::string text;
    if (sections & script::SECTION_SCREEN) text += dump::section("screen", dump::screen(machine.text));
    if (sections & script::SECTION_ATTR) text += dump::section("attr", dump::attr(machine.text));
    if (sections & script::SECTION_GFX) text += dump::section("gfx", dump::gfx(machine.gfx));
    if (sections & script::SECTION_SHEET) text += dump::section("sheet", dump::sheet(program_.sheet()));
    if (sections & script::SECTION_STATE) text += dump::section("state", dump::state(program_.state(), machine));
    out_ << text << std::flush;
}

void ScriptRunner::shot(Machine &machine, const std::string &path, int lineNumber) {
    std::optional<std::string> failure = shotWriter_ ? shotWriter_(machine, program_, path) : screenshot(machine, path);
    if (failure) {
        err_ << "line " << lineNumber << ": no shot: " << *failure << "\n";
        shotFailed_ = true;
    }
}

std::optional<std::string> ScriptRunner::screenshot(Machine &machine, const std::string &path) {
    std::string error;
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
    for (; !atEnd(); line_++, action_ = 0) {
        const script::Line &line = lines_[line_];
        if (!output(machine, line.actions.front(), line.number))
            err_ << "line " << line.number << ": the program has ended; input ignored\n";
    }
}

int ScriptRunner::run(const RunnerOptions &options) {
    MachineConfig config;
    config.mouse = options.mouse;
    Machine machine(*this, config);
    MachineBinding binding(machine);

    std::vector<std::string> args{PROGRAM_NAME};
    args.insert(args.end(), options.args.begin(), options.args.end());
    CommandLine commandLine(args);

    int status;
    bool ended = true;
    try {
        status = program_.main(commandLine.argc(), commandLine.argv());
    } catch (const MachineExit &exit) {
        status = exit.code;
    } catch (const ScriptRanOut &) {
        status = SCRIPT_STATUS_RAN_OUT;
        ended = false;
    }
    if (console_) *console_ << consoleText_.finish() << std::flush;
    err_ << errorText_.finish();
    if (ended)
        finish(machine);
    else
        err_ << "tebra-script: the script ran out while the program still runs\n";
    return shotFailed_ ? SCRIPT_STATUS_NO_SHOT : status;
}

std::optional<MouseKind> mousekind(std::string_view name) {
    if (name == "present") return MouseKind::Present;
    if (name == "absent") return MouseKind::Absent;
    if (name == "broken") return MouseKind::ZeroButtons;
    return std::nullopt;
}

// The whole file, or nullopt when it cannot be read to its end (a folder, say).
std::optional<std::string> readscript(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            if (n < 0) return std::nullopt;
            return text;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::optional<RunnerOptions> parseoptions(const std::vector<std::string> &args, std::string &error) {
    RunnerOptions options;
    std::size_t i = 0;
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
    script::Parsed parsed = script::parse(scriptText, options.mouse != MouseKind::Absent);
    if (!parsed.errors.empty()) {
        for (const std::string &error : parsed.errors) err << error << "\n";
        return SCRIPT_STATUS_BAD_SCRIPT;
    }
    std::ofstream console;
    if (!options.consoleFile.empty()) {
        console.open(options.consoleFile, std::ios::binary | std::ios::trunc);
        if (!console) {
            err << "tebra-script: cannot write " << script::visible(options.consoleFile) << "\n";
            return SCRIPT_STATUS_BAD_SCRIPT;
        }
    }
    ScriptRunner runner(std::move(parsed.lines), program, options, out, err, console.is_open() ? &console : nullptr);
    return runner.run(options);
}

int scriptmain(int argc, char **argv, const ScriptProgram &program, std::ostream &out, std::ostream &err) {
    std::string error;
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
    if (const char *repeat = std::getenv("TEBRA_REPEAT_MS")) {
        std::optional<int> ms = repeatmsfromtext(repeat);
        if (!ms) {
            err << "tebra-script: " << REPEAT_MS_RULE << "\n";
            return SCRIPT_STATUS_BAD_SCRIPT;
        }
        options->repeatMs = *ms;
    }
    std::optional<std::string> text = readscript(options->scriptFile);
    if (!text) {
        err << "tebra-script: cannot read " << script::visible(options->scriptFile) << "\n";
        return SCRIPT_STATUS_BAD_SCRIPT;
    }
    return runscript(*options, *text, program, out, err);
}
