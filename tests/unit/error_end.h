// Helpers for the editor's error ends: the exit code a call ends with, and
// whether the user's key strings are back in place.
#pragma once
#include "platform/pc98.h"

// Runs `body`, which is expected to end the program; -1 when it returned.
template <class Body>
int exitcodeof(Body body) {
    try {
        body();
    } catch (const MachineExit &e) {
        return e.code;
    }
    return -1;
}

// True when the eight editing keys carry the strings the machine started with.
inline bool keysgivenback(const Machine &m, const KeyStrings &original = Keyboard::defaultStrings()) {
    for (int key = 0; key < EDITKEY_COUNT; key++) {
        KeyString now;
        m.keyboard.getString(EDITKEY_FIRST + key, now.data());
        if (now != original[key]) return false;
    }
    return true;
}
