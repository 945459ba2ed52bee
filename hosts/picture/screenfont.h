// The glyphs of the PC-9801 text screen: the 8 x 16 single-byte characters
// and both halves of the 16 x 16 double-byte ones, read once from the
// Shinonome bitmap fonts, with our own drawings for the ROM's graphic
// characters and control pictures.
#pragma once
#include <array>
#include <cstdint>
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

private:
    ScreenFont() = default;

    std::array<CellGlyph, 256> singles_{};
    std::vector<CellGlyph> kanjiHalves_;  // two per JIS code, rows 21h..7Eh by cells 21h..7Eh
};

}  // namespace picture
