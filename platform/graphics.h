// The PC-9801 graphics plane behind the text screen: 640 x 400 pixels of
// colour indices 0..7 in two pages, the compiler library's mode, clear, colour
// and rectangle calls, the drawing-page port A6h and the display BIOS call
// INT 18h AH = 42h.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

// The graphics library's rectangle styles: the outline only, or filled.
inline constexpr int GFX_OUTLINE = 2, GFX_FILLED = 3;
// The port whose bit 0 chooses the page drawn on.
inline constexpr std::uint16_t DRAW_PAGE_PORT = 0xA6;
// INT 18h AH = 42h, the CH values for 640 x 400 lines with page 0 or page 1 shown.
inline constexpr std::uint8_t DISPLAY_PAGE_0 = 0xC0, DISPLAY_PAGE_1 = 0xD0;

// The plane's colour indices count blue, green, red from bit 0 (1 blue,
// 2 green, 4 red); this is the same colour as a colour number of the text
// screen (red + 2 green + 4 blue).
constexpr int gfxcolournumber(std::uint8_t index) { return (index & 4 ? 1 : 0) | (index & 2) | (index & 1 ? 4 : 0); }

class GraphicsPlane {
public:
    static constexpr int WIDTH = 640, HEIGHT = 400, PAGES = 2;

    GraphicsPlane();

    // Modes 81, 84 and 85 exist; returns 0 for any other mode or when the
    // machine is built without the 16-colour hardware.
    int setVideoMode(int mode);
    void clear();  // the drawing page, colour 0
    void setColour(int index);
    void rectangle(int style, int x1, int y1, int x2, int y2);  // clipped
    void pagePort(std::uint8_t page);                           // OUT A6h
    // INT 18h AH = 42h: CH = D0h shows page 1, C0h page 0; other values keep
    // the page shown.
    void displayMode(std::uint8_t ch);

    int shownPage() const { return shown_; }
    int drawPage() const { return draw_; }
    int mode() const { return mode_; }
    std::uint8_t pixel(int page, int x, int y) const { return pages_[page * PAGE_PIXELS + y * WIDTH + x]; }
    std::uint8_t shownPixel(int x, int y) const { return pixel(shown_, x, y); }

    bool hasColourHardware = true;  // false makes every mode change fail
    // Bumped by every change of a page or of the page shown, so hosts can tell.
    std::uint64_t generation() const { return generation_; }

private:
    static constexpr int PAGE_PIXELS = WIDTH * HEIGHT;
    struct Free {
        void operator()(std::uint8_t *p) const { std::free(p); }
    };

    void plot(int x, int y);
    std::uint8_t *page(int index) { return pages_.get() + index * PAGE_PIXELS; }
    // Both pages, zero-filled by the allocator: a block this size comes
    // straight from the system as untouched zero pages, so the half a
    // megabyte costs memory only where something is drawn.
    std::unique_ptr<std::uint8_t[], Free> pages_;
    int shown_ = 0, draw_ = 0, colour_ = 7, mode_ = 0;
    std::uint64_t generation_ = 0;
};
