#include "hosts/web/webinput.h"

#include <utility>

namespace web {

namespace {

constexpr int DOM_LEFT = 0, DOM_MIDDLE = 1, DOM_RIGHT = 2;

struct NamedKey {
    std::string_view dom;
    std::variant<std::uint8_t, EditKey> meaning;
};

// Page Down moves the view forward, as ROLL UP does, and the wheel rolled
// towards the user too.
constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", std::uint8_t(0x0D)}, {"Escape", std::uint8_t(0x1B)}, {"Backspace", std::uint8_t(0x08)},
    {"Tab", std::uint8_t(0x09)},   {"ArrowUp", EDITKEY_UP},        {"ArrowDown", EDITKEY_DOWN},
    {"ArrowLeft", EDITKEY_LEFT},   {"ArrowRight", EDITKEY_RIGHT},  {"Insert", EDITKEY_INS},
    {"Delete", EDITKEY_DEL},       {"PageUp", EDITKEY_ROLL_DOWN},  {"PageDown", EDITKEY_ROLL_UP},
};

int driverbutton(int domButton) {
    return domButton == DOM_LEFT     ? MouseDriver::LEFT
           : domButton == DOM_MIDDLE ? MouseDriver::MIDDLE
           : domButton == DOM_RIGHT  ? MouseDriver::RIGHT
                                     : -1;
}

}  // namespace

std::optional<KeyMeaning> keymeaning(std::string_view domKey, bool ctrl) {
    for (const NamedKey &named : NAMED_KEYS) {
        if (named.dom != domKey) continue;
        if (auto *edit = std::get_if<EditKey>(&named.meaning)) return *edit;
        return std::string(1, char(std::get<std::uint8_t>(named.meaning)));
    }
    // Ctrl with a letter is its control code (Ctrl+Z 1Ah, Ctrl+Y 19h, Ctrl+C 03h).
    if (ctrl) {
        if (domKey.size() == 1 && ((domKey[0] >= 'a' && domKey[0] <= 'z') || (domKey[0] >= 'A' && domKey[0] <= 'Z')))
            return std::string(1, char(domKey[0] & 0x1F));
        return std::nullopt;
    }
    // One character: a printable ASCII one as it is, any other in Shift-JIS
    // (half-width katakana of a Japanese keyboard's kana lock, say).
    if (domKey.size() == 1 && std::uint8_t(domKey[0]) >= 0x20 && std::uint8_t(domKey[0]) < 0x7F)
        return std::string(domKey);
    // A character with no Shift-JIS form types nothing (the caller rings the bell).
    if (!domKey.empty() && std::uint8_t(domKey[0]) >= 0x80) return pastedfromutf8(domKey).typed;
    return std::nullopt;
}

bool deliver(Machine &machine, const WebEvent &event) {
    MouseDriver &mouse = machine.mouse;
    switch (event.kind) {
    case EventKind::Key: {
        std::optional<KeyMeaning> meaning = keymeaning(event.text, event.ctrl);
        if (!meaning) return true;
        if (auto *edit = std::get_if<EditKey>(&*meaning)) {
            machine.keyboard.press(*edit);
            return true;
        }
        const std::string &bytes = std::get<std::string>(*meaning);
        machine.keyboard.enter(bytes);
        return !bytes.empty();
    }
    case EventKind::Text: {
        PastedText typed = pastedfromutf8(event.text);
        machine.keyboard.enter(typed.typed);
        return typed.unconverted == 0;
    }
    case EventKind::Paste: {
        PastedText pasted = pastedfromutf8(event.text);
        bool whole = pasted.unconverted == 0;
        machine.keyboard.paste(std::move(pasted));
        return whole;
    }
    case EventKind::Move: mouse.moveTo(event.x, event.y); return true;
    case EventKind::Press:
    case EventKind::Release: {
        mouse.moveTo(event.x, event.y);
        int button = driverbutton(event.button);
        if (button < 0) return true;
        if (event.kind == EventKind::Press)
            mouse.press(button);
        else
            mouse.release(button);
        return true;
    }
    case EventKind::Wheel: machine.keyboard.press(event.button > 0 ? EDITKEY_ROLL_UP : EDITKEY_ROLL_DOWN); return true;
    case EventKind::SaveShiftJis:
    case EventKind::SaveUtf8:
    case EventKind::SavePicture: return true;
    }
    return true;
}

}  // namespace web
