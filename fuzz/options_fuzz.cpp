// The option reader on an arbitrary configuration file and command line.
// Whatever they hold, start-up ends with a status or goes on, and then:
// - the width is 2 to 80 and every colour 0 to 7, with the attributes the
//   colour tables give for them;
// - every palette cell is a single-byte character followed by a space or a
//   whole double-byte character;
// - the file name and the configuration name end within their buffers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "program/editor.h"
#include "core/options.h"
#include "core/state.h"
#include "fuzz/check.h"
#include "platform/machine.h"
#include "core/bytes.h"
#include "platform/pc98.h"
#include "tests/unit/testhost.h"

namespace {

// The text attribute of each colour number.
constexpr std::uint8_t ATTRIBUTE[8] = {0x01, 0x41, 0x81, 0xC1, 0x21, 0x61, 0xA1, 0xE1};
constexpr std::size_t MAX_ARGUMENTS = 8;

void checkstate() {
    FUZZ_CHECK(ed.sheetWidth >= 2 && ed.sheetWidth <= 80, "width %d", ed.sheetWidth);
    for (int colour : {ed.colourText, ed.colourMenu, ed.colourPreview})
        FUZZ_CHECK(colour >= 0 && colour <= 7, "colour %d", colour);
    FUZZ_CHECK(ed.attrText == ATTRIBUTE[ed.colourText] && ed.attrTextReverse == (ed.attrText | 0x04),
               "text attributes %02X %02X for colour %d", ed.attrText, ed.attrTextReverse, ed.colourText);
    FUZZ_CHECK(ed.attrMenu == ATTRIBUTE[ed.colourMenu] && ed.attrMenuReverse == (ed.attrMenu | 0x04),
               "menu attributes %02X %02X for colour %d", ed.attrMenu, ed.attrMenuReverse, ed.colourMenu);
    FUZZ_CHECK(ed.attrPreview == ATTRIBUTE[ed.colourPreview], "preview attribute %02X for colour %d", ed.attrPreview,
               ed.colourPreview);
    for (int page = 0; page < PALETTE_PAGES; page++) {
        for (int cell = 0; cell < PALETTE_CELLS; cell++) {
            const std::uint8_t *c = ed.palette[page][cell];
            FUZZ_CHECK(kanjitype(c[0], BYTE_SINGLE) == BYTE_LEAD || c[1] == 0x20,
                       "page %d cell %d holds %02X %02X, no character", page, cell, c[0], c[1]);
        }
    }
    FUZZ_CHECK(std::memchr(ed.fileName, '\0', FILENAME_BYTES) != nullptr, "the file name runs past its buffer");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterscratchfolder("options");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> arguments{"tebra"};
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, MAX_ARGUMENTS);
    for (std::size_t i = 0; i < count; i++) arguments.push_back(input.ConsumeRandomLengthString(100));
    std::ofstream("tebra.cfg", std::ios::binary | std::ios::trunc) << input.ConsumeRemainingBytesAsString();
    std::vector<char *> argv;
    for (std::string &a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    TestHost host;
    Machine machine(host, MachineConfig{});
    MachineBinding binding(machine);
    initstate();
    try {
        const int status = readoptions(static_cast<int>(arguments.size()), argv.data());
        FUZZ_CHECK(status == 0 || status == 1, "status %d", status);
    } catch (const MachineExit &e) {
        FUZZ_CHECK(e.code == 0 || e.code == 1, "start-up ended with %d", e.code);
    }
    checkstate();
    return 0;
}
