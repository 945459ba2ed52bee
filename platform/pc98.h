// The PC-9801 / MS-DOS services the editor calls, as free functions on the
// machine bound with bindmachine(). Each stands for one BIOS, DOS or library
// call of the original platform; the comment names it.
#pragma once
#include <cstdint>

#include "platform/dosfiles.h"
#include "platform/machine.h"

void bindmachine(Machine *machine);
Machine &machine();

// The binding of a host's machine for as long as the binding lives; declared
// after the machine, it ends before the machine does.
class MachineBinding {
public:
    explicit MachineBinding(Machine &machine) { bindmachine(&machine); }
    ~MachineBinding() { bindmachine(nullptr); }
    MachineBinding(const MachineBinding &) = delete;
    MachineBinding &operator=(const MachineBinding &) = delete;
};

// --- text VRAM ---
// The far pointer of segment A000h (code plane) or A200h (attribute plane).
std::uint8_t *textvram(std::uint16_t segment);
inline constexpr std::uint16_t TEXT_CODE_SEGMENT = 0xA000;
inline constexpr std::uint16_t TEXT_ATTR_SEGMENT = 0xA200;

// --- console ---
// printf to standard output in text mode (LF goes out as CR LF), flushed at once.
void conprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// INT 21h function 06h: DL = FFh reads a key without waiting (returns it, or
// -1 when none waits); any other DL is written and the result is DL.
int dos_directconsole(std::uint8_t dl);
// fprintf(stderr, ...).
void errprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// --- keyboard ---
bool dos_keywaiting();      // INT 21h 0Bh: AL = FFh when a key waits
void dos_flushkeys();       // INT 21h 0Ch with AL = 0
std::uint8_t dos_getkey();  // INT 21h 08h: wait, no echo
std::uint8_t dos_rawkey();  // INT 21h 07h: wait, no echo, raw
// INT DCh CL = 0Ch / 0Dh: the 6-byte string of key 15h..1Ch.
void getkeystring(int key, std::uint8_t buf[6]);
void setkeystring(int key, const std::uint8_t buf[6]);

// --- pasted text: the terminal's bracketed paste, a service of this machine
// with no DOS call behind it (see platform/keyboard.h) ---
// Takes the paste that waits with no typed key before it, for paste_gets;
// false when none waits.
bool paste_open();
// The characters of the paste taken that it holds as 〓, as Shift-JIS lacks them.
int paste_unconverted();
// The next line of the paste taken, without its line end, its first n - 1
// bytes and a NUL into `buf` (the rest of a longer line is skipped); its
// length as copied, or -1 after the last line.
int paste_gets(char *buf, int n);

// --- the desktop's clipboard: a service of this machine that the host carries
// out (a terminal is sent OSC 52, which it may refuse without a word) ---
// Shift-JIS text with LF line ends, handed to the host as UTF-8 (a code with
// no character as 〓).
void clip_put(const char *sjis, int length);

// --- mouse ---
void int33(MouseRegs &regs);  // INT 33h

// --- graphics library, port and BIOS ---
int gfx_setvideomode(int mode);  // _setvideomode: non-zero on success
void gfx_clearscreen();          // clear the graphics view
void gfx_setcolour(int index);
void gfx_rectangle(int style, int x1, int y1, int x2, int y2);
void outportb(std::uint16_t port, std::uint8_t value);  // port A6h: drawing page
void int18_displaymode(std::uint8_t ch);                // INT 18h AH = 42h

// --- process and time ---
// getenv: the Shift-JIS value of an environment variable copied into `buf`
// of `n` bytes; false when it is not set or does not fit.
bool dos_getenv(const char *name, char *buf, int n);
[[noreturn]] void dos_exit(int code);
// A busy wait of `units` waitloop units; the host decides what a unit lasts.
void dos_waitunits(int units);
// One pass of a polling loop is over (see Machine::pollpass).
void pollpass();
