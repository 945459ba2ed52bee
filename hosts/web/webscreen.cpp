#include "hosts/web/webscreen.h"

#include <cstring>
#include <utility>

namespace web {

WebScreen::WebScreen(picture::ScreenFont font) : font_(std::move(font)), rgba_(std::size_t(WIDTH) * HEIGHT * 4) {}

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
    std::uint8_t *out = rgba_.data();
    for (std::uint8_t colour : image_.pixels) {
        picture::Rgb rgb = picture::colourrgb(colour);
        *out++ = rgb.r;
        *out++ = rgb.g;
        *out++ = rgb.b;
        *out++ = 0xFF;
    }
    return true;
}

}  // namespace web
