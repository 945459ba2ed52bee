// A machine for editor tests on the test host, and helpers to read cells.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "program/editor.h"
#include "modes/dotmode.h"
#include "platform/charset.h"
#include "platform/pc98.h"
#include "tests/unit/testhost.h"

inline MachineConfig withMouse(MouseKind kind, bool colourGraphics = true) {
    MachineConfig config;
    config.mouse = kind;
    config.colourGraphics = colourGraphics;
    return config;
}

// Text as the console receives it from conprintf: LF goes out as CR LF.
inline std::string asConsole(const char *message) {
    std::string out;
    for (const char *p = message; *p; p++) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    return out;
}

class EditorTest : public ::testing::Test {
protected:
    explicit EditorTest(const MachineConfig &config = {}) : machine(host, config) {
        initstate();
        setsheetsizes();
        // As start-up takes it once the palette is final.
        takecurrentchar();
    }

    // Queues typed bytes, one idle point each.
    void typeKeys(const std::string &bytes) {
        for (unsigned char b : bytes) host.input.push_back([b](Machine &m) { m.keyboard.enter(b); });
    }

    std::uint8_t code(int x, int y, int byte = 0) const { return machine.text.codes[TextScreen::offset(x, y) + byte]; }
    std::uint8_t attr(int x, int y) const { return machine.text.attrs[TextScreen::offset(x, y)]; }
    // Sheet line `line`, all its sheetWidth bytes.
    std::string sheetline(int line) const {
        return std::string(reinterpret_cast<const char *>(ed.sheet + line * ed.sheetWidth), ed.sheetWidth);
    }
    // A row of the code plane as Shift-JIS bytes: a double-byte character
    // gives its two bytes from its left half, a half without its other half '?'.
    std::string sjisRow(int y, int from = 0, int to = 79) const {
        std::string bytes;
        for (int x = from; x <= to; x++) {
            CodeCell cell = machine.text.codeCell(x, y);
            if (cell.kind == CodeKind::Single) {
                bytes += static_cast<char>(cell.code);
            } else if (cell.kind == CodeKind::Pair) {
                std::uint16_t sjis = charset::jistosjis(cell.jis);
                bytes += static_cast<char>(sjis >> 8);
                bytes += static_cast<char>(sjis & 0xFF);
                x++;
            } else {
                bytes += '?';
            }
        }
        return bytes;
    }
    // The code plane of a row as single-byte text (pairs shown as '#').
    std::string rowText(int y, int from = 0, int to = 79) const {
        std::string text;
        for (int x = from; x <= to; x++) text += code(x, y, 1) == 0 ? static_cast<char>(code(x, y)) : '#';
        return text;
    }

    TestHost host;
    Machine machine;
    MachineBinding binding{machine};
};
