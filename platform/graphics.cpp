#include "platform/graphics.h"

#include <algorithm>
#include <new>

GraphicsPlane::GraphicsPlane() : pages_(static_cast<std::uint8_t *>(std::calloc(std::size_t(PAGES) * PAGE_PIXELS, 1))) {
    if (!pages_) throw std::bad_alloc();
}

int GraphicsPlane::setVideoMode(int mode) {
    if (!hasColourHardware || (mode != 81 && mode != 84 && mode != 85)) return 0;
    mode_ = mode;
    return 1;
}

void GraphicsPlane::clear() {
    std::uint8_t *first = page(draw_), *last = first + PAGE_PIXELS;
    if (std::any_of(first, last, [](std::uint8_t p) { return p != 0; })) {
        std::fill(first, last, 0);
        ++generation_;
    }
}

// The plane holds colours 0..7; the higher bits of an index are not kept.
void GraphicsPlane::setColour(int index) { colour_ = index & 7; }

void GraphicsPlane::rectangle(int style, int x1, int y1, int x2, int y2) {
    if (style != GFX_OUTLINE && style != GFX_FILLED) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Only the part on the screen is visited, so huge coordinates cost nothing.
    int left = std::max(x1, 0), right = std::min(x2, WIDTH - 1);
    int top = std::max(y1, 0), bottom = std::min(y2, HEIGHT - 1);
    for (int y = top; y <= bottom; ++y) {
        bool edgeRow = y == y1 || y == y2;
        if (style == GFX_FILLED || edgeRow) {
            for (int x = left; x <= right; ++x) plot(x, y);
        } else {
            plot(x1, y);
            plot(x2, y);
        }
    }
}

void GraphicsPlane::pagePort(std::uint8_t page) { draw_ = page & 1; }

// Only the two 400-line page selections exist here; any other display mode
// byte leaves the page shown as it is.
void GraphicsPlane::displayMode(std::uint8_t ch) {
    int page = ch == DISPLAY_PAGE_1 ? 1 : ch == DISPLAY_PAGE_0 ? 0 : shown_;
    if (page != shown_) {
        shown_ = page;
        ++generation_;
    }
}

// Out-of-screen points are dropped; the generation moves only when a pixel
// really changes, so redrawing the same frames does not count as a change.
void GraphicsPlane::plot(int x, int y) {
    if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return;
    std::uint8_t &p = page(draw_)[y * WIDTH + x];
    if (p == colour_) return;
    p = static_cast<std::uint8_t>(colour_);
    ++generation_;
}
