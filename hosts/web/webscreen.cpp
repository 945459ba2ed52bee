/*
 * Keeps a copy of the text planes and the graphics generation last drawn, and only when either
 * differs renders the screen and converts it to RGBA; otherwise the old pixels stay.
 */
#include "hosts/web/webscreen.h"

#include <cstring>

namespace web {

void torgba(const picture::Image &image, std::vector<std::uint8_t> &rgba) {
    // Sized before the pointer is taken, since a resize may move the buffer; 2 pixels give 8
    // bytes.
    rgba.resize(image.pixels.size() * 4);
    std::uint8_t *out = rgba.data();
    for (std::uint8_t colour : image.pixels) {
        picture::Rgb rgb = picture::colourrgb(colour);
        *out++ = rgb.r;
        *out++ = rgb.g;
        *out++ = rgb.b;
        *out++ = 0xFF;
    }
}

WebScreen::WebScreen(const picture::ScreenFont &font) : font_(font) {}

bool WebScreen::update(const Machine &machine) {
    const TextScreen &text = machine.text;
    if (drawn_ && gfxGeneration_ == machine.gfx.generation() && std::memcmp(codes_, text.codes, sizeof codes_) == 0 &&
        std::memcmp(attrs_, text.attrs, sizeof attrs_) == 0)
        return false;
    std::memcpy(codes_, text.codes, sizeof codes_);
    std::memcpy(attrs_, text.attrs, sizeof attrs_);
    gfxGeneration_ = machine.gfx.generation();
    drawn_ = true;
    picture::renderscreen(text, machine.gfx, font_, image_);
    torgba(image_, rgba_);
    return true;
}

}  // namespace web
