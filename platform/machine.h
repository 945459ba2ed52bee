// The emulated PC-9801 with MS-DOS: text screen, console, keyboard, mouse
// driver, graphics plane, and the seam between the program's polling loops and
// the host that shows the screen and supplies input.
//
// The seam: the program's polling loops mark each pass (pollpass()). A pass in
// which no read found anything new, or a 07h/08h read on an empty buffer, is an
// idle point: the machine hands control to the host, which shows what changed
// and waits (a terminal for input, a signal or a deadline; a script runner
// carries out its next lines). An idle point reached while the screen changed
// since the previous idle point is "paced": the host waits for input or the
// repeat interval, so a held repeat (a scroll arrow held down) moves one step
// per interval; any other idle point waits for input only.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/textscreen.h"

class Machine;

// What a front end provides to the machine.
class Host {
public:
    virtual ~Host() = default;
    // An idle point: show what changed, then wait and deliver input into the
    // machine (keyboard, mouse). `paced`: the screen changed since the last
    // idle point, so waiting may also end after the repeat interval.
    virtual void idle(Machine &machine, bool paced) = 0;
    // The program's busy wait (waitloop) of `units` units.
    virtual void wait(Machine &machine, int units) = 0;
    // Every byte sent to the console (standard output and function 06h), in order.
    virtual void consoleBytes(std::string_view bytes) { (void)bytes; }
    // The program's standard error stream (Shift-JIS).
    virtual void errorBytes(std::string_view bytes) = 0;
    virtual void bell() {}
    // Text (UTF-8, LF line ends) for the desktop's clipboard.
    virtual void clipboard(std::string_view utf8) { (void)utf8; }
};

struct MachineConfig {
    MouseKind mouse = MouseKind::Present;
    bool colourGraphics = true;  // false: every mode change fails
    KeyStrings keyStrings = Keyboard::defaultStrings();
};

// Thrown by exit(): the program's end unwinds to the host, which can restore
// its terminal before it ends the process.
struct MachineExit {
    int code;
};

class Machine {
public:
    explicit Machine(Host &host, const MachineConfig &config = {});
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    TextScreen text;
    Console console;
    Keyboard keyboard;
    MouseDriver mouse;
    GraphicsPlane gfx;

    Host &host() { return host_; }

    // --- used by the services the program calls ---
    // A read found something new during the current pass.
    void noteProgress() { progress_ = true; }
    // One pass of a polling loop ends; an idle point when it found nothing.
    void pollpass();
    // An idle point (also reached by a key read on an empty buffer).
    void idle();
    [[noreturn]] void exit(int code);
    // Console output with the console tap to the host.
    void consoleWrite(std::string_view bytes);

    // The paste the program took, read line by line.
    PasteLines pasteLines;

    // Mouse position last reported by function 3, to tell movement from rest.
    int lastReportedX = -1, lastReportedY = -1;

    // Idle points seen so far (tests and hosts may watch it).
    std::uint64_t idleCount() const { return idleCount_; }

private:
    bool screenChangedSinceIdle();

    Host &host_;
    bool progress_ = false;
    bool pasteOffered_ = false;  // a paste was at the front when the last idle point ended
    std::uint64_t idleCount_ = 0;
    std::uint8_t lastCodes_[TextScreen::PLANE_BYTES];
    std::uint8_t lastAttrs_[TextScreen::PLANE_BYTES];
    std::uint64_t lastGfxGeneration_ = 0;
};
