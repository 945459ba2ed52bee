// The machine's host in a web page: at an idle point it shows what changed
// on the page's canvas and waits for the page's next event, with the
// WebAssembly suspended (Asyncify) so that the browser runs in between; an
// idle editor leaves no timer running.
#pragma once
#include <string>

#include "program/main.h"
#include "hosts/web/webinput.h"
#include "hosts/web/webscreen.h"
#include "platform/machine.h"

namespace web {

class WebHost : public Host {
public:
    // `font` also draws the Sheet's picture for a download.
    WebHost(const picture::ScreenFont &font, const EditorProgram &program);

    void idle(Machine &machine, bool paced) override;
    void wait(Machine &machine, int units) override;
    void errorBytes(std::string_view bytes) override;
    void bell() override;
    void clipboard(std::string_view utf8) override;

    // The drawing a tab closed with unsaved changes left in the browser's
    // storage, written as the emergency file in the current folder's
    // manner and offered on the page; nothing when none was left.
    void offerLastVisit();
    // The editor ended with `status`: a drawing given up on purpose (status
    // 0, as after Q and Y) is not kept; any other end keeps it, as the
    // terminal keeps its emergency file.
    void finish(int status);

private:
    void show(const Machine &machine);
    bool deliverOne(Machine &machine);
    void hand(const WebEvent &request);
    // The drawing with unsaved changes, kept in the browser's storage at
    // every idle point, so that a tab closed or crashed loses nothing.
    void keepRescue();

    const picture::ScreenFont &font_;
    const EditorProgram &program_;
    WebScreen screen_;
    std::string kept_;
    struct Overlay {
        int pointerX = -1, pointerY = -1, cursorCol = -1, cursorRow = -1;
        bool pointerShown = false, cursorShown = false;
        bool operator==(const Overlay &) const = default;
    } overlay_;
};

}  // namespace web
