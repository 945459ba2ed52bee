// Mouse input for editor tests: each call queues one idle-point action that
// does what the user's hand did, at the centre pixel of a cell.
#pragma once
#include "editor_fixture.h"

struct PointerActions {
    TestHost &host;

    void move(int col, int row) {
        host.input.push_back([=](Machine &m) { m.mouse.moveTo(cellcentrex(col), cellcentrey(row)); });
    }
    void down(int col, int row, int button = MouseDriver::LEFT) {
        host.input.push_back([=](Machine &m) {
            m.mouse.moveTo(cellcentrex(col), cellcentrey(row));
            m.mouse.press(button);
        });
    }
    void up(int button = MouseDriver::LEFT) {
        host.input.push_back([=](Machine &m) { m.mouse.release(button); });
    }
    // `presses` presses and releases at once, all seen by the same poll.
    void click(int col, int row, int button = MouseDriver::LEFT, int presses = 1) {
        host.input.push_back([=](Machine &m) {
            m.mouse.moveTo(cellcentrex(col), cellcentrey(row));
            for (int i = 0; i < presses; i++) {
                m.mouse.press(button);
                m.mouse.release(button);
            }
        });
    }
};
