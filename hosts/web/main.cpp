// The editor on the emulated PC-9801 in a web page (tebra.js, tebra.wasm):
// the page's script starts it with the command line of the page's address,
// in the browser's folder of the editor's files.
#include <emscripten.h>

#include <string>
#include <vector>

#include "core/main.h"
#include "hosts/web/fonttable.h"
#include "hosts/web/webhost.h"
#include "platform/commandline.h"
#include "platform/pc98.h"

// clang-format off
EM_JS(void, web_ended, (int status), { Module.page.ended(status); });
// clang-format on

int main(int argc, char **argv) {
    std::optional<picture::ScreenFont> font = picture::ScreenFont::fromtable(WEB_FONT_TABLE, WEB_FONT_TABLE_BYTES);
    if (!font) return 1;
    const EditorProgram program = tebraprogram();
    web::WebHost host(std::move(*font), program.rescue);
    Machine machine(host);
    MachineBinding binding(machine);
    std::vector<std::string> args(argv, argv + argc);
    args[0] = "tebra";
    CommandLine commandLine(args);
    int status = 0;
    try {
        status = program.main(commandLine.argc(), commandLine.argv());
    } catch (const MachineExit &e) {
        status = e.code;
    }
    web_ended(status);
    return status;
}
