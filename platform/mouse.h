// The INT 33h mouse driver, functions 0 to 6, as a PC-9801 mouse driver
// provides them: positions in pixels of the 640 x 400 screen, press and release
// counts per button since the last query of that kind, the button-state word
// (bit 0 left, bit 1 right, bit 2 middle). It is a three-button driver: the
// editor of the Parts only ever asks about the left and right buttons.
#pragma once
#include <cstdint>

struct MouseRegs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

enum class MouseKind { Absent, Present, ZeroButtons };

class MouseDriver {
public:
    static constexpr int LEFT = 0, RIGHT = 1, MIDDLE = 2, BUTTONS = 3;

    explicit MouseDriver(MouseKind kind = MouseKind::Present);

    // INT 33h with AX = function. Without a driver nothing is changed (AX 0).
    void call(MouseRegs &regs);

    // Host side: the real mouse did this.
    void moveTo(int x, int y);  // clamped to the screen
    void press(int button);
    void release(int button);

    MouseKind kind() const { return kind_; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool shown() const { return shown_; }
    std::uint16_t buttons() const { return buttons_; }

private:
    struct Counter {
        std::uint16_t count = 0;
        int x = 0, y = 0;  // of the last such event ever
    };
    MouseKind kind_;
    int x_ = 320, y_ = 200;
    bool shown_ = false;
    std::uint16_t buttons_ = 0;
    Counter presses_[BUTTONS], releases_[BUTTONS];
};
