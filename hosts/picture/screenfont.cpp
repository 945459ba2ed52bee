/*
 * Keeps the glyphs in memory and converts them to and from one flat table. Double-byte glyphs sit
 * in a cache of halves that kanjihalf fills through the drawing function. Making the table asks
 * kanjihalf for every code, which draws those still missing; a font made from a table starts with
 * the cache full and needs no drawing function.
 */
#include "hosts/picture/screenfont.h"

#include <algorithm>

namespace picture {
namespace {

constexpr int JIS_FIRST = 0x21, JIS_LAST = 0x7E, JIS_SPAN = JIS_LAST - JIS_FIRST + 1;
constexpr std::uint16_t GETA_MARK = 0x222E;  // 〓
constexpr std::size_t SINGLES = 256, KANJI = std::size_t(JIS_SPAN) * JIS_SPAN;

// Needs a code that passes isjis; another could land on a different character's slot or outside
// the tables. 222Eh gives (22h - 21h) * 94 + (2Eh - 21h) = 107, so its halves are at 214 and 215.
std::size_t kanjiindex(std::uint16_t jis) {
    return std::size_t((jis >> 8) - JIS_FIRST) * JIS_SPAN + std::size_t((jis & 0xFF) - JIS_FIRST);
}

bool isjis(std::uint16_t jis) {
    int row = jis >> 8, cell = jis & 0xFF;
    return row >= JIS_FIRST && row <= JIS_LAST && cell >= JIS_FIRST && cell <= JIS_LAST;
}

std::uint16_t jisofindex(std::size_t index) {
    return std::uint16_t((JIS_FIRST + int(index / JIS_SPAN)) << 8 | (JIS_FIRST + int(index % JIS_SPAN)));
}

}  // namespace

static_assert(ScreenFont::TABLE_BYTES == (SINGLES + KANJI * 2) * CELL_HEIGHT);

CellGlyph halfof(const WideRows &rows, bool right) {
    CellGlyph glyph{};
    for (int y = 0; y < CELL_HEIGHT; y++) glyph[y] = std::uint8_t(right ? rows[y] & 0xFF : rows[y] >> 8);
    return glyph;
}

// With no drawing function every code starts as drawn, so kanjihalf never calls an empty one. The
// flags test the member, not the moved-from parameter, which works because drawKanji_ is declared
// before them.
ScreenFont::ScreenFont(const std::array<CellGlyph, 256> &singles, std::function<WideRows(std::uint16_t)> drawKanji)
    : singles_(singles), drawKanji_(std::move(drawKanji)), kanjiHalves_(KANJI * 2), kanjiDrawn_(KANJI, !drawKanji_) {}

const CellGlyph &ScreenFont::kanjihalf(std::uint16_t jis, bool right) const {
    // Replaced before the index is taken, so all invalid codes share the geta mark's slot.
    if (!isjis(jis)) jis = GETA_MARK;
    std::size_t index = kanjiindex(jis);
    if (!kanjiDrawn_[index]) {
        WideRows rows = drawKanji_(jis);
        kanjiHalves_[index * 2] = halfof(rows, false);
        kanjiHalves_[index * 2 + 1] = halfof(rows, true);
        kanjiDrawn_[index] = true;
    }
    return kanjiHalves_[index * 2 + (right ? 1 : 0)];
}

std::vector<std::uint8_t> ScreenFont::table() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(TABLE_BYTES);
    auto append = [&](const CellGlyph &glyph) { bytes.insert(bytes.end(), glyph.begin(), glyph.end()); };
    for (const CellGlyph &glyph : singles_) append(glyph);
    for (std::size_t index = 0; index < KANJI; index++) {
        append(kanjihalf(jisofindex(index), false));
        append(kanjihalf(jisofindex(index), true));
    }
    return bytes;
}

std::optional<ScreenFont> ScreenFont::fromtable(const std::uint8_t *bytes, std::size_t size) {
    if (size != TABLE_BYTES) return std::nullopt;
    std::array<CellGlyph, 256> singles;
    for (std::size_t code = 0; code < SINGLES; code++)
        std::copy_n(bytes + code * CELL_HEIGHT, CELL_HEIGHT, singles[code].begin());
    ScreenFont font(singles, nullptr);
    const std::uint8_t *halves = bytes + SINGLES * CELL_HEIGHT;
    for (std::size_t half = 0; half < KANJI * 2; half++)
        std::copy_n(halves + half * CELL_HEIGHT, CELL_HEIGHT, font.kanjiHalves_[half].begin());
    return font;
}

}  // namespace picture
