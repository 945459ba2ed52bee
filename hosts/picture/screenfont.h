// The glyphs of the PC-9801 text screen: the 8 x 16 single-byte characters
// and both halves of the 16 x 16 double-byte ones, from the Shinonome bitmap
// fonts, with our own drawings for the ROM's graphic characters and control
// pictures. The single-byte glyphs are read at the load; a double-byte one the
// first time it is asked for, as a screen holds few of the 8,836, and drawing
// them all would cost a picture several times over.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/picture/cellglyph.h"

namespace picture {

// Where Debian's xfonts-shinonome puts its fonts.
inline constexpr const char *FONT_FOLDER = "/usr/share/fonts/X11/misc";

class ScreenFont {
public:
    // nullopt, with the reason in `error`, when a font cannot be read from `folder`.
    static std::optional<ScreenFont> load(std::string &error, const std::string &folder = FONT_FOLDER);

    const CellGlyph &single(std::uint8_t code) const { return singles_[code]; }
    // One half of the double-byte character with this JIS code; codes that
    // are no JIS character, or that the font lacks, show the geta mark 〓.
    const CellGlyph &kanjihalf(std::uint16_t jis, bool right) const;

    ~ScreenFont();
    ScreenFont(ScreenFont &&) noexcept;
    ScreenFont &operator=(ScreenFont &&) noexcept;

private:
    struct Faces;  // the open double-byte face and what it is read from
    ScreenFont();

    std::array<CellGlyph, 256> singles_{};
    std::unique_ptr<Faces> faces_;
    // Two per JIS code, rows 21h..7Eh by cells 21h..7Eh, each drawn when first asked for.
    mutable std::vector<CellGlyph> kanjiHalves_;
    mutable std::vector<bool> kanjiDrawn_;
};

}  // namespace picture
