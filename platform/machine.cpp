/*
 * Finds the moments when the program is only polling and gives them to the host. Reads that find
 * something set progress_, pollpass() uses up that flag, and idle() compares the screen with the
 * copies kept from the previous idle point to tell the host whether the wait is paced.
 */
#include "platform/machine.h"

#include <cstring>

Machine::Machine(Host &host, const MachineConfig &config)
    : text(), console(text), keyboard(config.keyStrings), mouse(config.mouse), host_(host) {
    text.powerOn();
    gfx.hasColourHardware = config.colourGraphics;
    console.onBell = [this] { host_.bell(); };
    std::memcpy(lastCodes_, text.codes, sizeof lastCodes_);
    std::memcpy(lastAttrs_, text.attrs, sizeof lastAttrs_);
    lastGfxGeneration_ = gfx.generation();
}

void Machine::pollpass() {
    if (!progress_) idle();
    progress_ = false;
}

void Machine::idle() {
    // A paste the program let pass for a whole pass is not for it; the keys
    // behind the paste come through.
    if (pasteOffered_) keyboard.dropPaste();
    // This must come before the copies are refreshed, or no change would ever show.
    bool paced = screenChangedSinceIdle();
    std::memcpy(lastCodes_, text.codes, sizeof lastCodes_);
    std::memcpy(lastAttrs_, text.attrs, sizeof lastAttrs_);
    lastGfxGeneration_ = gfx.generation();
    ++idleCount_;
    host_.idle(*this, paced);
    // Asked after the host has delivered input, so a newly arrived paste is offered before the
    // next idle point drops it.
    pasteOffered_ = keyboard.pasteWaiting();
}

bool Machine::screenChangedSinceIdle() {
    return std::memcmp(lastCodes_, text.codes, sizeof lastCodes_) != 0 ||
           std::memcmp(lastAttrs_, text.attrs, sizeof lastAttrs_) != 0 || lastGfxGeneration_ != gfx.generation();
}

void Machine::exit(int code) { throw MachineExit{code}; }

void Machine::consoleWrite(std::string_view bytes) {
    host_.consoleBytes(bytes);
    console.write(bytes);
}
