/*
 * Turns the program's DOS, BIOS and library calls into calls on the one bound Machine, which
 * machine() returns or throws without. Calls that bring the program something new, such as a key,
 * an opened paste or a mouse movement, also call noteProgress(), so the pollpass() that ends the
 * loop's pass does not treat it as idle. Console output goes through Machine::consoleWrite(),
 * while error text, clipboard text and waits go straight to the host.
 */
#include "platform/pc98.h"

#include "platform/charset.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

Machine *bound = nullptr;

// Formats twice, first to measure and then to write. A va_list cannot be walked twice, so the
// measuring call gets a copy. A format error or an empty result gives an empty string.
std::string vformat(const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// Keys read by 07h and 08h alike: the machine has no Ctrl+C check, so the two
// differ in nothing here.
// A paste reaching a read that waits is typed: it is text for a prompt.
std::uint8_t waitkey() {
    Machine &m = machine();
    // Typing a paste may yield no key, for example when it holds nothing but line ends, so the
    // buffer is tested again each time. The loop ends only with a key waiting, which keeps the
    // dereference of take() below valid.
    while (!m.keyboard.waiting()) {
        if (m.keyboard.pasteWaiting()) {
            if (m.keyboard.typePaste() > 0) m.host().bell();
            continue;
        }
        m.idle();
    }
    m.noteProgress();
    return *m.keyboard.take();
}

}  // namespace

void bindmachine(Machine *machine) { bound = machine; }

Machine &machine() {
    if (!bound) throw std::logic_error("no machine bound: call bindmachine first");
    return *bound;
}

std::uint8_t *textvram(std::uint16_t segment) {
    switch (segment) {
    case TEXT_CODE_SEGMENT: return machine().text.codes;
    case TEXT_ATTR_SEGMENT: return machine().text.attrs;
    default: return nullptr;
    }
}

void conprintf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    machine().consoleWrite(out);
}

int dos_directconsole(std::uint8_t dl) {
    Machine &m = machine();
    if (dl == 0xFF) {
        auto key = m.keyboard.take();
        if (!key) return -1;
        m.noteProgress();
        return *key;
    }
    char byte = static_cast<char>(dl);
    m.consoleWrite(std::string_view(&byte, 1));
    return dl;
}

void errprintf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    machine().host().errorBytes(text);
}

// A test marks no progress by itself, so a pass that sees a key but leaves it can still end in an
// idle point.
bool dos_keywaiting() { return machine().keyboard.waiting(); }
void dos_flushkeys() { machine().keyboard.flush(); }
std::uint8_t dos_getkey() { return waitkey(); }
std::uint8_t dos_rawkey() { return waitkey(); }

bool paste_open() {
    Machine &m = machine();
    std::optional<PastedText> paste = m.keyboard.takePaste();
    if (!paste) return false;
    m.noteProgress();
    m.pasteLines = PasteLines(std::move(paste->text), paste->unconverted);
    return true;
}

int paste_unconverted() { return static_cast<int>(std::min<std::size_t>(machine().pasteLines.unconverted(), INT_MAX)); }

int paste_gets(char *buf, int n) {
    std::optional<std::string_view> line = machine().pasteLines.next();
    if (!line || n <= 0) return -1;
    // One byte is kept for the NUL: with n = 5, a line of 8 bytes gives 4. An empty line returns
    // 0, which differs from the -1 at the end.
    std::size_t copied = std::min(line->size(), static_cast<std::size_t>(n - 1));
    std::memcpy(buf, line->data(), copied);
    buf[copied] = '\0';
    return static_cast<int>(copied);
}

void clip_put(const char *sjis, int length) {
    if (length < 0) return;
    machine().host().clipboard(charset::sjistexttoutf8(std::string_view(sjis, std::size_t(length))).text);
}

void getkeystring(int key, std::uint8_t buf[6]) { machine().keyboard.getString(key, buf); }
void setkeystring(int key, const std::uint8_t buf[6]) { machine().keyboard.setString(key, buf); }

void int33(MouseRegs &regs) {
    Machine &m = machine();
    // Saved before the call because the driver puts results in AX, such as the button word for
    // functions 5 and 6.
    std::uint16_t function = regs.ax;
    m.mouse.call(regs);
    if (m.mouse.kind() == MouseKind::Absent) return;
    // The last reported position starts at -1, which no register value equals, so the first
    // function 3 call counts as news. A resting pointer then marks nothing.
    if (function == 3 && (regs.cx != m.lastReportedX || regs.dx != m.lastReportedY)) {
        m.lastReportedX = regs.cx;
        m.lastReportedY = regs.dx;
        m.noteProgress();
    } else if ((function == 5 || function == 6) && regs.bx > 0) {
        // The program has learnt this position with the event, so reading it
        // again through function 3 is no news.
        m.lastReportedX = regs.cx;
        m.lastReportedY = regs.dx;
        m.noteProgress();
    }
}

int gfx_setvideomode(int mode) {
    Machine &m = machine();
    // The library puts the console in 25-line mode with the function-key line
    // hidden on its first mode change (no mode is set before it).
    bool first = m.gfx.mode() == 0;
    int result = m.gfx.setVideoMode(mode);
    // A refused mode leaves mode() at 0, so the sequence waits for the first change that succeeds.
    if (result && first) m.consoleWrite("\x1b[>1h\x1b[>3l");
    return result;
}

void gfx_clearscreen() { machine().gfx.clear(); }
void gfx_setcolour(int index) { machine().gfx.setColour(index); }
void gfx_rectangle(int style, int x1, int y1, int x2, int y2) { machine().gfx.rectangle(style, x1, y1, x2, y2); }

void outportb(std::uint16_t port, std::uint8_t value) {
    if (port == DRAW_PAGE_PORT) machine().gfx.pagePort(value);
}

void int18_displaymode(std::uint8_t ch) { machine().gfx.displayMode(ch); }

bool dos_getenv(const char *name, char *buf, int n) {
    const char *value = std::getenv(name);
    if (!value || n <= 0) return false;
    const std::string sjis = charset::filenamefromhost(value);
    // The NUL needs room too: a value of 7 bytes fits n = 8 but not n = 7, and buf is left
    // untouched on failure.
    if (sjis.size() >= static_cast<std::size_t>(n)) return false;
    std::memcpy(buf, sjis.c_str(), sjis.size() + 1);
    return true;
}

void dos_exit(int code) { machine().exit(code); }
void dos_waitunits(int units) { machine().host().wait(machine(), units); }
void pollpass() { machine().pollpass(); }
