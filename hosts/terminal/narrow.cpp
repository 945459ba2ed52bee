/*
 * Chooses what to draw for a glyph on a terminal that shows ambiguous characters two columns wide,
 * and tells which glyphs are wide regardless. narrowglyph() decodes the first code point and sends
 * the line, block and shape ranges to a helper each; other symbols go through its own switch and a
 * range test, and what matches nothing comes back unchanged. alwayswide() is a separate range
 * test. Neither keeps state.
 */
#include "hosts/terminal/narrow.h"

#include "platform/utf8.h"

namespace terminal {

namespace {

// Box drawing U+2500..U+257F by the strokes each character has.
std::string_view boxstandin(char32_t c) {
    // Heavy, dashed, double and half strokes fall to the plain line of their direction. Corners,
    // tees and crossings reach the default: U+250C becomes "+".
    switch (c) {
    case 0x2500:
    case 0x2501:
    case 0x2504:
    case 0x2505:
    case 0x2508:
    case 0x2509:
    case 0x254C:
    case 0x254D:
    case 0x2550:
    case 0x2574:
    case 0x2576:
    case 0x2578:
    case 0x257A:
    case 0x257C:
    case 0x257E: return "-";
    case 0x2502:
    case 0x2503:
    case 0x2506:
    case 0x2507:
    case 0x250A:
    case 0x250B:
    case 0x254E:
    case 0x254F:
    case 0x2551:
    case 0x2575:
    case 0x2577:
    case 0x2579:
    case 0x257B:
    case 0x257D:
    case 0x257F: return "|";
    case 0x2571: return "/";
    case 0x2572: return "\\";
    case 0x2573: return "X";
    default: return "+";
    }
}

// Block elements U+2580..U+259F.
std::string_view blockstandin(char32_t c) {
    // Only the thin blocks keep their edge: U+2583 gives "_", but the half block U+2584 already
    // counts as filled and gives "#".
    switch (c) {
    case 0x2581:
    case 0x2582:
    case 0x2583: return "_";
    case 0x2594: return "-";
    case 0x258F:
    case 0x258E:
    case 0x258D:
    case 0x2595: return "|";
    default: return "#";
    }
}

// Geometric shapes U+25A0..U+25FF.
std::string_view shapestandin(char32_t c) {
    switch (c) {
    case 0x25A0: return "\uFFED";  // halfwidth black square
    case 0x25CB:
    case 0x25EF: return "\uFFEE";  // halfwidth white circle
    case 0x25B2:
    case 0x25B3: return "^";
    case 0x25BC:
    case 0x25BD: return "v";
    case 0x25E2:
    case 0x25E4: return "/";
    case 0x25E3:
    case 0x25E5: return "\\";
    case 0x25A1: return "#";
    default: return "*";
    }
}

}  // namespace

// The result views either a literal or the caller's own bytes, so it must not outlive `glyph`.
std::string_view narrowglyph(std::string_view glyph) {
    auto first = utf8::decodefirst(glyph);
    if (!first) return glyph;
    char32_t c = first->codepoint;
    if (c >= 0x2500 && c <= 0x257F) return boxstandin(c);
    if (c >= 0x2580 && c <= 0x259F) return blockstandin(c);
    if (c >= 0x25A0 && c <= 0x25FF) return shapestandin(c);
    switch (c) {
    case 0x2190: return "\uFFE9";  // halfwidth arrows
    case 0x2191: return "\uFFEA";
    case 0x2192: return "\uFFEB";
    case 0x2193: return "\uFFEC";
    case 0x203E: return "~";  // overline
    case 0x00A7:
    case 0x00B0:
    case 0x00B1:
    case 0x00D7:
    case 0x00F7:
    case 0x2020:
    case 0x2021:
    case 0x2025:
    case 0x2026:
    case 0x203B: return "*";
    default: break;
    }
    // Starts after the four plain arrows, which the switch has already answered.
    if ((c >= 0x2194 && c <= 0x21FF) || (c >= 0x2460 && c <= 0x24FF) || (c >= 0x2600 && c <= 0x26FF)) return "*";
    return glyph;
}

bool alwayswide(std::string_view glyph) {
    auto decoded = utf8::decodefirst(glyph);
    // The glyph must be exactly one code point: an empty one, or a character followed by a
    // combining mark, is not vouched for.
    if (!decoded || decoded->length != glyph.size()) return false;
    char32_t c = decoded->codepoint;
    // The combining marks among them take no column of their own.
    if ((c >= 0x302A && c <= 0x302F) || c == 0x3099 || c == 0x309A) return false;
    // The gaps matter: U+FF21 is full-width and passes, while the half-width katakana from U+FF61
    // on fail, as does U+303F.
    return (c >= 0x3000 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

}  // namespace terminal
