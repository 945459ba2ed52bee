// The page's picture of the emulated screen: the same rendering as
// tebra-shot's, as RGBA pixels for a canvas, drawn again only when the text
// planes or the graphics page shown changed. The mouse pointer and the
// console cursor are no part of it: the page draws them over the picture,
// from where the machine has them.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/picture/screenimage.h"
#include "platform/machine.h"

namespace web {

// `image` as red, green, blue and alpha, row after row, into `rgba`.
void torgba(const picture::Image &image, std::vector<std::uint8_t> &rgba);

class WebScreen {
public:
    static constexpr int WIDTH = picture::ScreenImage::WIDTH, HEIGHT = picture::ScreenImage::HEIGHT;

    explicit WebScreen(const picture::ScreenFont &font);

    // Draws the screen again when it changed since the last call (always
    // the first time); true when it did.
    bool update(const Machine &machine);
    // WIDTH x HEIGHT pixels of red, green, blue and alpha, row after row.
    const std::vector<std::uint8_t> &rgba() const { return rgba_; }

private:
    const picture::ScreenFont &font_;
    picture::ScreenImage image_;
    std::vector<std::uint8_t> rgba_;
    std::uint8_t codes_[TextScreen::PLANE_BYTES] = {};
    std::uint8_t attrs_[TextScreen::PLANE_BYTES] = {};
    std::uint64_t gfxGeneration_ = 0;
    bool drawn_ = false;
};

}  // namespace web
