#include "hosts/shot/shotcommand.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/script/runner.h"
#include "platform/charset.h"

namespace {

constexpr const char *USAGE = "usage: tebra-shot [/OPTION...] FILE.txt OUT.png\n";
// What the editor's file-name field holds, in Shift-JIS bytes.
constexpr std::size_t NAME_FIELD_BYTES = 69;

struct ShotRequest {
    std::vector<std::string> editorArgs;  // the /options
    std::string sheetFile, pictureFile;
};

// The last two words are the files, so that absolute paths, which start with
// a slash too, are never taken for options.
std::optional<ShotRequest> parsecommandline(const std::vector<std::string> &args) {
    if (args.size() < 2) return std::nullopt;
    ShotRequest request{{args.begin(), args.end() - 2}, args[args.size() - 2], args.back()};
    for (const std::string &option : request.editorArgs)
        if (!option.starts_with("/")) return std::nullopt;
    return request;
}

// Why the editor cannot be given the file, or nothing when it can.
std::optional<std::string> unloadable(const std::string &name) {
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

}  // namespace

int shotmain(int argc, char **argv, const EditorProgram &program, std::ostream &out, std::ostream &err) {
    std::optional<ShotRequest> request =
        parsecommandline(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!request) {
        err << USAGE;
        return SHOT_STATUS_USAGE;
    }
    if (std::optional<std::string> reason = unloadable(request->sheetFile)) {
        err << "tebra-shot: " << request->sheetFile << ": " << *reason << "\n";
        return SHOT_STATUS_FAILED;
    }
    RunnerOptions options;
    options.args = request->editorArgs;
    std::ostringstream editorErr;
    int status = runscript(options, loadandshoot(*request), program, out, editorErr);
    std::string messages = editorErr.str();
    if (status == SCRIPT_STATUS_NO_SHOT) {
        std::size_t reason = messages.find("no shot: ");
        err << "tebra-shot: " << (reason == std::string::npos ? messages : messages.substr(reason));
        return SHOT_STATUS_FAILED;
    }
    err << messages;
    if (status != 0) {
        err << "tebra-shot: the editor ended with status " << status << "\n";
        return SHOT_STATUS_FAILED;
    }
    return 0;
}
