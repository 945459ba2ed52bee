// Text and graphics planes for picture tests, written cell by cell in the
// PC-9801 layout, and the screen font loaded once for all tests.
#pragma once
#include <gtest/gtest.h>

#include "hosts/picture/screenimage.h"

namespace picturetest {

inline const picture::ScreenFont &font() {
    static const picture::ScreenFont loaded = [] {
        std::string error;
        std::optional<picture::ScreenFont> font = picture::ScreenFont::load(error);
        if (!font) {
            ADD_FAILURE() << error;
            std::abort();
        }
        return std::move(*font);
    }();
    return loaded;
}

// Attribute bytes: colour bits 7 green, 6 red, 5 blue; 04h reverse; 01h visible.
constexpr std::uint8_t WHITE = 0xE1, GREEN = 0x81, RED = 0x41, YELLOW = 0xC1, CYAN = 0xA1, MAGENTA = 0x61;
constexpr std::uint8_t REVERSE = 0x04, HIDDEN = 0xE0;

struct Planes {
    TextScreen text;
    GraphicsPlane gfx;

    Planes() { text.powerOn(); }

    void put(std::uint8_t code, std::uint8_t attr, int col, int row) {
        int off = TextScreen::offset(col, row);
        text.codes[off] = code;
        text.codes[off + 1] = 0;
        text.attrs[off] = attr;
    }
    void putkanji(std::uint16_t jis, std::uint8_t attr, int col, int row) {
        int off = TextScreen::offset(col, row);
        std::uint8_t j1 = std::uint8_t((jis >> 8) - 0x20), j2 = std::uint8_t(jis & 0xFF);
        std::uint8_t bytes[4] = {j1, j2, j1, std::uint8_t(j2 | 0x80)};
        for (int i = 0; i < 4; i++) text.codes[off + i] = bytes[i];
        text.attrs[off] = text.attrs[off + 2] = attr;
    }
    // Graphics colour index: 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white.
    void fill(int page, int index, int x1, int y1, int x2, int y2) {
        gfx.pagePort(std::uint8_t(page));
        gfx.setColour(index);
        gfx.rectangle(GFX_FILLED, x1, y1, x2, y2);
    }
    void frame(int page, int index, int x1, int y1, int x2, int y2) {
        gfx.pagePort(std::uint8_t(page));
        gfx.setColour(index);
        gfx.rectangle(GFX_OUTLINE, x1, y1, x2, y2);
    }

    picture::ScreenImage render() const {
        picture::ScreenImage image;
        picture::renderscreen(text, gfx, font(), image);
        return image;
    }
};

}  // namespace picturetest
