// The editor on the emulated PC-9801 in a web page (tebra.js, tebra.wasm):
// the page's script starts it with the command line of the page's address,
// in the browser's folder of the editor's files.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "program/main.h"
#include "hosts/web/fonttable.h"
#include "hosts/web/webhost.h"
#include "platform/charset.h"
#include "platform/commandline.h"
#include "platform/pc98.h"

// Text the page has in UTF-8 (tebra.cfg, typed on the page) in Shift-JIS,
// 〓 for what it lacks: its size, then its bytes, malloc'ed for the page.
extern "C" EMSCRIPTEN_KEEPALIVE char *web_tosjis(const char *utf8) {
    std::string sjis = charset::utf8texttosjis(utf8).text;
    auto *out = static_cast<char *>(std::malloc(sjis.size() + 4));
    auto size = std::int32_t(sjis.size());
    std::memcpy(out, &size, 4);
    std::memcpy(out + 4, sjis.data(), sjis.size());
    return out;
}

int main(int argc, char **argv) {
    // Emscripten starts with a mask of 0777, which would leave every file
    // the editor saves unreadable; a shell's usual one instead.
    ::umask(022);
    std::optional<picture::ScreenFont> font = picture::ScreenFont::fromtable(WEB_FONT_TABLE, WEB_FONT_TABLE_BYTES);
    if (!font) return 1;
    const EditorProgram program = tebraprogram();
    web::WebHost host(*font, program);
    host.offerLastVisit();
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
    host.finish(status);
    return status;
}
