// What the page hands the machine: the browser's keys, pointer, wheel, typed
// text (an input method's composition included) and pastes, in the form the
// page sends them, and how each reaches the machine's keyboard and mouse as
// the terminal's reach it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace web {

// The page's own requests come the same way, so that the host answers them
// at an idle point, with the editor's state whole: the drawing as a
// Shift-JIS file, as a UTF-8 file, as the Sheet's picture.
enum class EventKind : int {
    Key = 1,
    Text = 2,
    Paste = 3,
    Move = 4,
    Press = 5,
    Release = 6,
    Wheel = 7,
    SaveShiftJis = 8,
    SaveUtf8 = 9,
    SavePicture = 10,
};

struct WebEvent {
    EventKind kind = EventKind::Key;
    int x = 0, y = 0;  // the pointer's pixel on the 640 x 400 screen
    int button = 0;    // the DOM's number: 0 left, 1 middle, 2 right; the wheel's direction (+1 down)
    bool ctrl = false;
    std::string text;  // Key: the DOM's key value; Text and Paste: UTF-8
};

// What a key of the DOM (its `key` value, with Ctrl held or not) types:
// bytes, or one of the programmable editing keys; nullopt for a key that
// means nothing here (Shift alone, F1, an input method's key in between).
using KeyMeaning = std::variant<std::string, EditKey>;
std::optional<KeyMeaning> keymeaning(std::string_view domKey, bool ctrl);

// Hands one input event to the machine (the page's requests are the host's);
// false when it held a character Shift-JIS lacks, which was left out (the host
// rings the bell for it).
bool deliver(Machine &machine, const WebEvent &event);

}  // namespace web
