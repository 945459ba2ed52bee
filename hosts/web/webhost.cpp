/*
 * Carries the machine's screen, bell, errors, clipboard and downloads to the page's script, and
 * the page's events back into the machine. Calls cross in the EM_JS functions, which read and
 * write the program's memory by address. The editor's idle points drive it: each one shows the
 * screen, brings the kept drawing up to date, then takes one event, suspending the program if none
 * is there. A drawing kept by an earlier visit is written to a file before its stored copy is
 * dropped.
 */
#include "hosts/web/webhost.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "hosts/picture/sheetimage.h"
#include "platform/charset.h"
#include "platform/dosfiles.h"
#include "platform/repeat.h"
#include "platform/rescuefile.h"

// The page's side (hosts/web/page/tebra-page.js), each call a function of `Module.page`.
// clang-format off
EM_JS(void, web_show, (const std::uint8_t *rgba, int pointerX, int pointerY, int pointerShown, int cursorCol,
                       int cursorRow, int cursorShown), {
    Module.page.show(rgba ? HEAPU8.subarray(rgba, rgba + 640 * 400 * 4) : null,
                     {x: pointerX, y: pointerY, shown: !!pointerShown},
                     {col: cursorCol, row: cursorRow, shown: !!cursorShown});
});
// The program stays suspended inside this call until the page calls wakeUp.
EM_JS(void, web_wait, (int timeoutMs), {
    Asyncify.handleSleep(function(wakeUp) { Module.page.waitForEvent(timeoutMs, wakeUp); });
});
EM_JS(void, web_sleep, (int ms), {
    Asyncify.handleSleep(function(wakeUp) { Module.page.sleep(ms, wakeUp); });
});
// Returns the event's kind, or 0 when none waits; then the fields are left as they were and
// nothing is allocated. Otherwise the five fields are x, y, button, ctrl and the address of the
// text, malloc'ed here and freed by the caller. HEAP32 counts in 32-bit units, hence the address
// shifted by 2.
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
// slice gives the page a copy, which stays good after the caller's bytes are gone.
EM_JS(void, web_error, (const char *bytes, int size), {
    Module.page.error(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, web_bell, (), { Module.page.bell(); });
// Name and contents cross as bytes with their lengths, so that no text conversion alters them.
EM_JS(void, web_keeprescue, (const char *name, int nameSize, const char *contents, int contentsSize), {
    Module.page.keepRescue(HEAPU8.slice(name, name + nameSize), HEAPU8.slice(contents, contents + contentsSize));
});
EM_JS(void, web_droprescue, (), { Module.page.dropRescue(); });
EM_JS(void, web_ended, (int status), { Module.page.ended(status); });
// The kept drawing's name and contents (malloc'ed, size first), or null.
EM_JS(char *, web_takerescue, (int part), {
    var bytes = Module.page.keptRescue(part);
    if (!bytes) return 0;
    var out = _malloc(bytes.length + 4);
    HEAP32[out >> 2] = bytes.length;
    HEAPU8.set(bytes, out + 4);
    return out;
});
EM_JS(void, web_offer, (const char *path), { Module.page.offer(UTF8ToString(path)); });
EM_JS(void, web_clipboard, (const char *utf8, int size), {
    Module.page.clipboard(UTF8ToString(utf8, size));
});
EM_JS(void, web_download, (int kind, const char *name, const std::uint8_t *bytes, int size, int width, int height), {
    Module.page.download(kind, UTF8ToString(name), HEAPU8.slice(bytes, bytes + size), width, height);
});
// clang-format on

namespace web {

namespace {

// Milliseconds of one unit of the program's busy wait, as the terminal's default.
constexpr int WAIT_UNIT_MS = 25;

// The state field `name`, as the editor lists it.
std::string statevalue(const EditorProgram &program, std::string_view name) {
    // A field the state does not list gives "", which the callers must allow for.
    for (const auto &[field, value] : program.state())
        if (field == name) return value;
    return {};
}

// Part 0 is the name, part 1 the contents. The first four bytes hold the size; the rest is copied
// before the block is freed. Nothing kept and an empty part both come back as "".
std::string takenrescue(int part) {
    char *bytes = web_takerescue(part);
    if (!bytes) return {};
    std::string taken(bytes + 4, std::size_t(*reinterpret_cast<std::int32_t *>(bytes)));
    std::free(bytes);
    return taken;
}

}  // namespace

WebHost::WebHost(const picture::ScreenFont &font, const EditorProgram &program)
    : font_(font), program_(program), screen_(font) {}

void WebHost::finish(int status) {
    if (status == 0) web_droprescue();
    web_ended(status);
}

void WebHost::offerLastVisit() {
    std::string contents = takenrescue(1);
    if (contents.empty()) return;
    RescueWritten written = writerescue(charset::filenametohost(takenrescue(0)), contents);
    // On failure the stored copy is left in place, and the page gets the error with a "!" before
    // it instead of a path.
    if (written.path.empty()) {
        web_offer(("!" + written.error).c_str());
        return;
    }
    web_droprescue();
    web_offer(written.path.c_str());
}

void WebHost::show(const Machine &machine) {
    bool changed = screen_.update(machine);
    Overlay now{machine.mouse.x(),           machine.mouse.y(),     machine.console.cursorCol(),
                machine.console.cursorRow(), machine.mouse.shown(), machine.console.cursorShown()};
    // The picture is sent just when the planes changed. A pointer or cursor that moved alone sends
    // null for the pixels, which saves passing 640 * 400 * 4 bytes.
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
    // Every kind numbered from SaveShiftJis on is taken as a request for a file, so a new kind of
    // input must be numbered before it. For the others the bell tells that some text had no
    // Shift-JIS form.
    if (event.kind >= EventKind::SaveShiftJis)
        hand(event);
    else if (!deliver(machine, event))
        bell();
    return true;
}

// A download of the drawing as it is, named after its file (tebra.txt when
// it has none).
void WebHost::hand(const WebEvent &request) {
    const std::string fileform = program_.fileform();
    std::string name = statevalue(program_, "fileName");  // UTF-8, as the state lists it
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    name = name.substr(name.find_last_of('/') + 1);
    if (name.empty()) name = "tebra.txt";
    if (request.kind == EventKind::SaveShiftJis || request.kind == EventKind::SaveUtf8) {
        std::string bytes =
            dos_fileform(fileform, request.kind == EventKind::SaveUtf8 ? DosText::Utf8 : DosText::ShiftJis);
        web_download(int(request.kind), name.c_str(), reinterpret_cast<const std::uint8_t *>(bytes.data()),
                     int(bytes.size()), 0, 0);
        return;
    }
    // The Sheet's used lines as tebra-shot --sheet draws them; an empty
    // drawing is one blank line.
    const std::vector<std::string> lines = program_.sheet();
    // The "0" in front makes an empty value read as 0, where stoi would throw, and leaves a number
    // as it is: "012" is 12.
    int used = std::max(1, std::stoi("0" + statevalue(program_, "sheetUsedLines")));
    auto attr = std::uint8_t(std::stoi("0" + statevalue(program_, "attrText")));
    picture::Image image = picture::rendersheet(lines, used, attr, font_);
    std::vector<std::uint8_t> rgba;
    torgba(image, rgba);
    // The last extension is replaced: a.b.txt becomes a.b.png. A name with no dot, or with its
    // last dot in front, is kept whole: .cfg becomes .cfg.png.
    std::size_t dot = name.find_last_of('.');
    web_download(int(request.kind), (name.substr(0, dot == 0 ? name.size() : dot) + ".png").c_str(), rgba.data(),
                 int(rgba.size()), image.width, image.height);
}

void WebHost::keepRescue() {
    std::optional<EditorRescue> rescue = program_.rescue();
    // The zero byte keeps name and contents apart, so "ab" with "c" differs from "a" with "bc". It
    // also makes an empty drawing differ from no rescue at all, which is "".
    std::string kept = rescue ? rescue->fileName + '\0' + rescue->contents : std::string();
    // Idle points come often, so the browser's storage is touched just when the drawing or its
    // name changed.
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
    // An event already waiting is taken without suspending, and one call takes at most one, so the
    // editor can act on it before the next.
    if (deliverOne(machine)) return;
    // A paced wait ends after DEFAULT_REPEAT_MS even without an event, and deliverOne then finds
    // nothing; -1 sets no limit.
    web_wait(paced ? DEFAULT_REPEAT_MS : -1);
    deliverOne(machine);
}

void WebHost::wait(Machine &machine, int units) {
    // Shown before the sleep, since the browser can paint while the program is suspended. Four
    // units sleep 100 ms; events are left for the next idle point.
    show(machine);
    web_sleep(units * WAIT_UNIT_MS);
}

void WebHost::errorBytes(std::string_view bytes) { web_error(bytes.data(), int(bytes.size())); }

void WebHost::bell() { web_bell(); }

// The size goes along because a string_view need not end in a zero byte.
void WebHost::clipboard(std::string_view utf8) { web_clipboard(utf8.data(), int(utf8.size())); }

}  // namespace web
