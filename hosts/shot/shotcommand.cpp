#include "hosts/shot/shotcommand.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/script/runner.h"
#include "hosts/script/script.h"
#include "hosts/shot/exports.h"
#include "platform/charset.h"

namespace {

constexpr const char *USAGE =
    "usage: tebra-shot [--sheet|--html|--text] [--scale N] [--utf8] [/OPTION...] FILE.txt OUT\n";
constexpr const char *HELP = "Writes OUT from the Sheet file FILE.txt as the editor loads it, with no terminal:\n"
                             "  (none)     OUT.png, the editor's 640 x 400 screen with the file loaded\n"
                             "  --sheet    OUT.png, the whole drawing (its used lines), 8 x 16 dots a cell, no frame\n"
                             "  --html     OUT.html, the drawing as a page of its own (UTF-8, in its colours)\n"
                             "  --text     OUT.txt, the drawing as UTF-8 text, LF line ends, no trailing spaces\n"
                             "  --scale N  a picture N times as large (1..4), each dot a square\n"
                             "  --utf8     FILE.txt is UTF-8, as for the editor\n"
                             "  /OPTION    the editor's options (/wN width, /ckN /cmN /cuN colours, /fNAME\n"
                             "             configuration file; tebra.cfg in the current folder is read too)\n"
                             "  --help     this text\n"
                             "Status: 0 written, 1 the file or OUT could not be used, 2 a bad command line.\n";
constexpr int MAX_SCALE = 4;
// What the editor's file-name field holds, in Shift-JIS bytes.
constexpr std::size_t NAME_FIELD_BYTES = 69;

struct ShotRequest {
    std::vector<std::string> editorArgs;  // the /options and --utf8
    std::string sheetFile, pictureFile;
    ShotForm form;
    bool help = false;
};

std::optional<int> scalefrom(const std::string &word) {
    if (word.size() != 1 || word[0] < '1' || word[0] > '0' + MAX_SCALE) return std::nullopt;
    return word[0] - '0';
}

// The last two words are the files, so that absolute paths, which start with
// a slash too, are never taken for options.
std::optional<ShotRequest> parsecommandline(const std::vector<std::string> &args) {
    ShotRequest request;
    for (const std::string &arg : args) request.help = request.help || arg == "--help";
    if (request.help) return request;
    if (args.size() < 2) return std::nullopt;
    request.sheetFile = args[args.size() - 2];
    request.pictureFile = args.back();
    bool kindGiven = false;
    for (std::size_t i = 0; i + 2 < args.size(); i++) {
        const std::string &option = args[i];
        std::optional<ShotKind> kind = option == "--sheet"  ? ShotKind::Sheet
                                       : option == "--html" ? ShotKind::Html
                                       : option == "--text" ? ShotKind::Text
                                                            : std::optional<ShotKind>();
        if (kind) {
            if (kindGiven) return std::nullopt;
            kindGiven = true;
            request.form.kind = *kind;
        } else if (option == "--scale") {
            std::optional<int> scale = i + 3 < args.size() ? scalefrom(args[++i]) : std::nullopt;
            if (!scale) return std::nullopt;
            request.form.scale = *scale;
        } else if (option == "--utf8" || option.starts_with("/")) {
            request.editorArgs.push_back(option);
        } else {
            return std::nullopt;
        }
    }
    // A scale means nothing to a page or a text.
    if (request.form.scale != 1 && (request.form.kind == ShotKind::Html || request.form.kind == ShotKind::Text))
        return std::nullopt;
    return request;
}

// A control character (C0, DEL or C1) in a name: typed into the editor's
// field it would act as a key (Esc gives the prompt up), and in the script the
// runner plays a line end would cut the name.
bool holdscontrol(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); i++) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const bool c1 = byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0 &&
                        static_cast<unsigned char>(name[i + 1]) >= 0x80;
        if (byte < 0x20 || byte == 0x7F || c1) return true;
    }
    return false;
}

// Why the editor cannot be given the file, or nothing when it can.
std::optional<std::string> unloadable(const std::string &name) {
    if (holdscontrol(name)) return "the name holds a control character, which the editor's file-name field cannot take";
    std::optional<std::string> sjis = charset::utf8tosjis(name);
    if (!sjis) return "the name cannot be written in Shift-JIS";
    if (sjis->size() > NAME_FIELD_BYTES)
        return "the name is longer than the editor's " + std::to_string(NAME_FIELD_BYTES) + " bytes";
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(name, ignored) || !std::ifstream(name, std::ios::binary))
        return "cannot read it";
    return std::nullopt;
}

// The user's moves: open the menu, Load, type the name, Enter, leave the menu;
// the picture; then the menu's Quit (the Sheet is unchanged, so nothing is asked).
std::string loadandshoot(const ShotRequest &request) {
    return "key Esc\nkey R\ntype " + request.sheetFile + "\nkey Enter\nkey Esc\nshot " + request.pictureFile +
           "\nkey Esc\nkey Q\n";
}

// The runner's messages, which may quote a name, line by line as visible text.
std::string visiblelines(std::string_view messages) {
    std::string shown;
    while (!messages.empty()) {
        const std::size_t end = messages.find('\n');
        shown += script::visible(messages.substr(0, end)) + "\n";
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
    }
    return shown;
}

}  // namespace

int shotmain(int argc, char **argv, const EditorProgram &program, std::ostream &out, std::ostream &err) {
    std::optional<ShotRequest> request =
        parsecommandline(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!request) {
        err << USAGE;
        return SHOT_STATUS_USAGE;
    }
    if (request->help) {
        out << USAGE << HELP;
        return 0;
    }
    // Names reach the terminal only as visible text: one could hold escapes.
    const std::string shownFile = script::visible(request->sheetFile);
    if (std::optional<std::string> reason = unloadable(request->sheetFile)) {
        err << "tebra-shot: " << shownFile << ": " << *reason << "\n";
        return SHOT_STATUS_FAILED;
    }
    if (holdscontrol(request->pictureFile)) {
        err << "tebra-shot: " << script::visible(request->pictureFile)
            << ": the name holds a control character, which the picture's name cannot take\n";
        return SHOT_STATUS_FAILED;
    }
    RunnerOptions options;
    options.args = request->editorArgs;
    // The name field is sheetWidth - 21 bytes wide, and the width may come
    // from tebra.cfg: whether the name went in whole shows in the title's name.
    bool loaded = true;
    options.shotWriter = [&](Machine &machine, const EditorProgram &program,
                             const std::string &path) -> std::optional<std::string> {
        loaded = drawingof(program).name == request->sheetFile;
        if (!loaded) return "not loaded";
        return writeshot(request->form, machine, program, path);
    };
    std::ostringstream editorErr;
    int status = runscript(options, loadandshoot(*request), program, out, editorErr);
    std::string messages = editorErr.str();
    if (!loaded) {
        err << "tebra-shot: " << shownFile
            << ": the name does not fit the editor's file-name field at this Sheet width\n";
        return SHOT_STATUS_FAILED;
    }
    if (status == SCRIPT_STATUS_NO_SHOT) {
        std::size_t reason = messages.find("no shot: ");
        err << "tebra-shot: " << visiblelines(reason == std::string::npos ? messages : messages.substr(reason));
        return SHOT_STATUS_FAILED;
    }
    err << visiblelines(messages);
    if (status != 0) {
        err << "tebra-shot: the editor ended with status " << status << "\n";
        return SHOT_STATUS_FAILED;
    }
    return 0;
}
