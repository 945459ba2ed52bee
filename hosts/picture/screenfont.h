// The glyphs of the PC-9801 text screen: the 8 x 16 single-byte characters
// and both halves of the 16 x 16 double-byte ones, from the Shinonome bitmap
// fonts, with our own drawings for the ROM's graphic characters and control
// pictures. The single-byte glyphs are read at the load; a double-byte one the
// first time it is asked for, as a screen holds few of the 8,836, and drawing
// them all would cost a picture several times over.
//
// A build with no FreeType (the web page's) takes the glyphs from a table
// that the native build writes once: every glyph drawn, in a fixed order.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/picture/cellglyph.h"

namespace picture {

// Where Debian's xfonts-shinonome puts its fonts.
inline constexpr const char *FONT_FOLDER = "/usr/share/fonts/X11/misc";

// Sixteen rows of up to 16 pixels, bit 15 the leftmost.
using WideRows = std::array<std::uint16_t, CELL_HEIGHT>;
// The left or right eight pixels of each row.
CellGlyph halfof(const WideRows &rows, bool right);

class ScreenFont {
public:
    // nullopt, with the reason in `error`, when a font cannot be read from `folder`.
    static std::optional<ScreenFont> load(std::string &error, const std::string &folder = FONT_FOLDER);

    // The table: the 256 single-byte glyphs, then the left and right halves
    // of every JIS code, rows 21h..7Eh by cells 21h..7Eh, 16 bytes a glyph.
    static constexpr std::size_t TABLE_BYTES = (256 + 94 * 94 * 2) * CELL_HEIGHT;
    std::vector<std::uint8_t> table() const;
    // nullopt when `bytes` is not TABLE_BYTES long.
    static std::optional<ScreenFont> fromtable(const std::uint8_t *bytes, std::size_t size);

    const CellGlyph &single(std::uint8_t code) const { return singles_[code]; }
    // One half of the double-byte character with this JIS code; codes that
    // are no JIS character, or that the font lacks, show the geta mark 〓.
    const CellGlyph &kanjihalf(std::uint16_t jis, bool right) const;

private:
    ScreenFont(const std::array<CellGlyph, 256> &singles, std::function<WideRows(std::uint16_t)> drawKanji);

    std::array<CellGlyph, 256> singles_{};
    // Draws the double-byte character of a JIS code (the geta mark for one
    // the font lacks); empty when every glyph came drawn.
    std::function<WideRows(std::uint16_t)> drawKanji_;
    // Two per JIS code, rows 21h..7Eh by cells 21h..7Eh, each drawn when first asked for.
    mutable std::vector<CellGlyph> kanjiHalves_;
    mutable std::vector<bool> kanjiDrawn_;
};

}  // namespace picture
