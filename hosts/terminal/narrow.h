// Narrow stand-ins for glyphs that Unicode leaves "ambiguous" in width: a
// terminal set up for East Asian text draws them two columns wide, which would
// spill over the next cell. There the front end shows half-width forms and
// ASCII instead.
#pragma once
#include <string_view>

namespace terminal {

// The narrow stand-in of a one-character UTF-8 glyph, or the glyph itself when
// its width is the same in every terminal.
std::string_view narrowglyph(std::string_view glyph);

// Whether a one-character UTF-8 glyph is one that every terminal's width
// table draws two columns wide (ideographs, kana, full-width forms), as
// opposed to those whose width terminals disagree on.
bool alwayswide(std::string_view glyph);

}  // namespace terminal
