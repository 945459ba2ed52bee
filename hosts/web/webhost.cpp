#include "hosts/web/webhost.h"

#include <emscripten.h>

#include <utility>

#include "hosts/web/webinput.h"
#include "platform/repeat.h"

// The page's side (hosts/web/page/tebra-page.js), each call a function of `Module.page`.
// clang-format off
EM_JS(void, web_show, (const std::uint8_t *rgba, int pointerX, int pointerY, int pointerShown, int cursorCol,
                       int cursorRow, int cursorShown), {
    Module.page.show(rgba ? HEAPU8.subarray(rgba, rgba + 640 * 400 * 4) : null,
                     {x: pointerX, y: pointerY, shown: !!pointerShown},
                     {col: cursorCol, row: cursorRow, shown: !!cursorShown});
});
EM_JS(void, web_wait, (int timeoutMs), {
    Asyncify.handleSleep(function(wakeUp) { Module.page.waitForEvent(timeoutMs, wakeUp); });
});
EM_JS(void, web_sleep, (int ms), {
    Asyncify.handleSleep(function(wakeUp) { Module.page.sleep(ms, wakeUp); });
});
EM_JS(int, web_nextevent, (int *fields), {
    var e = Module.page.nextEvent();
    if (!e) return 0;
    HEAP32[fields >> 2] = e.x | 0;
    HEAP32[(fields >> 2) + 1] = e.y | 0;
    HEAP32[(fields >> 2) + 2] = e.button | 0;
    HEAP32[(fields >> 2) + 3] = e.ctrl ? 1 : 0;
    var text = e.text || "";
    var size = lengthBytesUTF8(text) + 1;
    var bytes = _malloc(size);
    stringToUTF8(text, bytes, size);
    HEAP32[(fields >> 2) + 4] = bytes;
    return e.kind;
});
EM_JS(void, web_error, (const char *bytes, int size), {
    Module.page.error(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, web_bell, (), { Module.page.bell(); });
EM_JS(void, web_keeprescue, (const char *name, int nameSize, const char *contents, int contentsSize), {
    Module.page.keepRescue(HEAPU8.slice(name, name + nameSize), HEAPU8.slice(contents, contents + contentsSize));
});
EM_JS(void, web_droprescue, (), { Module.page.dropRescue(); });
// clang-format on

namespace web {

namespace {

// Milliseconds of one unit of the program's busy wait, as the terminal's default.
constexpr int WAIT_UNIT_MS = 25;

}  // namespace

WebHost::WebHost(picture::ScreenFont font, std::function<std::optional<EditorRescue>()> rescue)
    : screen_(std::move(font)), rescue_(std::move(rescue)) {}

void WebHost::show(const Machine &machine) {
    bool changed = screen_.update(machine);
    Overlay now{machine.mouse.x(),           machine.mouse.y(),     machine.console.cursorCol(),
                machine.console.cursorRow(), machine.mouse.shown(), machine.console.cursorShown()};
    if (!changed && now == overlay_) return;
    overlay_ = now;
    web_show(changed ? screen_.rgba().data() : nullptr, now.pointerX, now.pointerY, now.pointerShown, now.cursorCol,
             now.cursorRow, now.cursorShown);
}

bool WebHost::deliverOne(Machine &machine) {
    int fields[5] = {};
    int kind = web_nextevent(fields);
    if (kind == 0) return false;
    auto *text = reinterpret_cast<char *>(fields[4]);
    WebEvent event{EventKind(kind), fields[0], fields[1], fields[2], fields[3] != 0, text};
    std::free(text);
    if (!deliver(machine, event)) bell();
    return true;
}

void WebHost::keepRescue() {
    std::optional<EditorRescue> rescue = rescue_ ? rescue_() : std::nullopt;
    std::string kept = rescue ? rescue->fileName + '\0' + rescue->contents : std::string();
    if (kept == kept_) return;
    kept_ = std::move(kept);
    if (rescue)
        web_keeprescue(rescue->fileName.data(), int(rescue->fileName.size()), rescue->contents.data(),
                       int(rescue->contents.size()));
    else
        web_droprescue();
}

void WebHost::idle(Machine &machine, bool paced) {
    show(machine);
    keepRescue();
    if (deliverOne(machine)) return;
    web_wait(paced ? DEFAULT_REPEAT_MS : -1);
    deliverOne(machine);
}

void WebHost::wait(Machine &machine, int units) {
    show(machine);
    web_sleep(units * WAIT_UNIT_MS);
}

void WebHost::errorBytes(std::string_view bytes) { web_error(bytes.data(), int(bytes.size())); }

void WebHost::bell() { web_bell(); }

}  // namespace web
