// The machine's host in a web page: at an idle point it shows what changed
// on the page's canvas and waits for the page's next event, with the
// WebAssembly suspended (Asyncify) so that the browser runs in between; an
// idle editor leaves no timer running.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/main.h"
#include "hosts/web/webscreen.h"
#include "platform/machine.h"

namespace web {

class WebHost : public Host {
public:
    WebHost(picture::ScreenFont font, std::function<std::optional<EditorRescue>()> rescue);

    void idle(Machine &machine, bool paced) override;
    void wait(Machine &machine, int units) override;
    void errorBytes(std::string_view bytes) override;
    void bell() override;

private:
    void show(const Machine &machine);
    bool deliverOne(Machine &machine);
    // The drawing with unsaved changes, kept in the browser's storage at
    // every idle point, so that a tab closed or crashed loses nothing.
    void keepRescue();

    WebScreen screen_;
    std::function<std::optional<EditorRescue>()> rescue_;
    std::string kept_;
    struct Overlay {
        int pointerX = -1, pointerY = -1, cursorCol = -1, cursorRow = -1;
        bool pointerShown = false, cursorShown = false;
        bool operator==(const Overlay &) const = default;
    } overlay_;
};

}  // namespace web
