// The editor program as both hosts receive it: its entry and the little that a
// host may read of it. The hosts include this header and the machine's, and no
// other of the editor.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The drawing in its file form, for a host that has to end without the
// editor's help (a signal, an error end, a crash).
struct EditorRescue {
    std::string fileName;  // Shift-JIS, may be empty
    std::string contents;  // the bytes of the file, as saving would write them
};

struct EditorProgram {
    // Start-up, the mode loop and shutdown. Arguments are Shift-JIS, argv[0]
    // the program name. It runs on the bound machine and ends by returning its
    // exit code or through dos_exit().
    std::function<int(int, char **)> main;
    // Every number and string field of the state as name and value, in a fixed
    // order, for dumps.
    std::function<std::vector<std::pair<std::string, std::string>>()> state;
    // The Sheet lines, sheetWidth Shift-JIS bytes each; none once released.
    std::function<std::vector<std::string>()> sheet;
    // The drawing while it has unsaved changes and the Sheet is still held.
    std::function<std::optional<EditorRescue>()> rescue;
    // The drawing in the Sheet file form (Shift-JIS, CR LF), saved or not,
    // for a host that hands it out itself (the web page's downloads); empty
    // once the Sheet is released.
    std::function<std::string()> fileform;
};

// TEBRA's entry, as `EditorProgram::main`.
int tebramain(int argc, char **argv);
// TEBRA.
EditorProgram tebraprogram();
