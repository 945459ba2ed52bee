// The Sheet loader on arbitrary files, at every width, as Shift-JIS or UTF-8,
// with a save and a reload after it. After the load:
// - the extent is exactly the lines read, the drawing unmodified, and every
//   byte past the extent a space;
// - saving writes every used line whole, and loading that file gives the
//   same Sheet again when the save could write every character (a Shift-JIS
//   file always can); saving that Sheet gives the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "program/editor.h"
#include "core/state.h"
#include "fuzz/check.h"
#include "menu/files.h"
#include "platform/machine.h"
#include "platform/pc98.h"
#include "sheet/sheetfile.h"
#include "tests/unit/testhost.h"

namespace {

constexpr char LOADED[] = "loaded.txt";
constexpr char SAVED[] = "saved.txt";

std::string sheetbytes() { return std::string(reinterpret_cast<const char *>(ed.sheet), SHEET_BYTES); }

std::string contents(const char *name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void checkloaded() {
    const int lines = ed.sheetUsedLines, width = ed.sheetWidth;
    FUZZ_CHECK(lines >= 0 && lines <= ed.sheetLines, "%d lines loaded of %d", lines, ed.sheetLines);
    FUZZ_CHECK(ed.sheetHighOffset == (lines > 0 ? lines * width - 1 : 0), "high offset %d for %d lines of %d",
               ed.sheetHighOffset, lines, width);
    FUZZ_CHECK(ed.modified == 0, "a loaded drawing counts as changed");
    for (int i = lines * width; i < SHEET_BYTES; i++) FUZZ_CHECK(ed.sheet[i] == ' ', "byte %d past the extent", i);
}

// The Sheet saved as the Save command writes it; the characters the file
// could not hold.
std::size_t save() {
    DosFile *file = dos_open(SAVED, DosOpen::Write, savetextform());
    FUZZ_CHECK(file != nullptr, "no file to save into");
    for (int line = 0; line < ed.sheetUsedLines; line++) {
        FUZZ_CHECK(dos_write(sheetfileline(line), ed.sheetWidth, file) == std::size_t(ed.sheetWidth), "line %d cut",
                   line);
        FUZZ_CHECK(dos_write("\n", 1, file) == 1, "line end %d lost", line);
    }
    const std::size_t unconverted = dos_unconverted(file);
    FUZZ_CHECK(dos_close(file) == 0, "the save failed");
    return unconverted;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterscratchfolder("sheetload");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeIntegralInRange(2, 80);
    const bool utf8 = input.ConsumeBool();
    const std::string file = input.ConsumeRemainingBytesAsString();
    std::ofstream(LOADED, std::ios::binary | std::ios::trunc) << file;

    TestHost host;
    Machine machine(host, MachineConfig{});
    MachineBinding binding(machine);
    initstate();
    ed.sheetWidth = static_cast<std::int16_t>(width);
    ed.utf8Files = utf8;
    setsheetsizes();

    fileread(LOADED);
    checkloaded();
    const std::string loaded = sheetbytes();
    const int lines = ed.sheetUsedLines;
    const DosText form = savetextform();
    const std::size_t unconverted = save();
    const std::string saved = contents(SAVED);
    if (!utf8) {
        FUZZ_CHECK(saved.size() == std::size_t(lines) * (width + 2), "%zu bytes saved for %d lines of %d", saved.size(),
                   lines, width);
    }

    fileread(SAVED);
    checkloaded();
    if (unconverted == 0) {
        FUZZ_CHECK(ed.sheetUsedLines == lines, "%d lines saved, %d read back", lines, ed.sheetUsedLines);
        const std::string again = sheetbytes();
        std::size_t at = 0;
        while (at < again.size() && again[at] == loaded[at]) at++;
        FUZZ_CHECK(again == loaded, "the saved file reads back as another Sheet: width %d, %s, byte %zu of %d lines",
                   width, utf8 ? "UTF-8" : "Shift-JIS", at, lines);
        // A line ending in CR is ended with CR LF even in a file of LF line
        // ends, so the file read back may count as one of CR LF ends.
        if (savetextform() == form) {
            FUZZ_CHECK(save() == 0 && contents(SAVED) == saved, "saving the reloaded Sheet wrote other bytes");
        }
    }
    return 0;
}
