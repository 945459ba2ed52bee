// ScreenFont::load: the glyphs read with FreeType from the font files.
#include "hosts/picture/screenfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <memory>

namespace picture {
namespace {

// Shinonome's 8 x 16 Latin-1 face gives ASCII with backslash and tilde (what
// Shift-JIS text means by 5Ch and 7Eh today, as the terminal shows them), its
// JIS X 0201 face the half-width katakana, its 16 x 16 face JIS X 0208.
constexpr const char *LATIN_FONT = "shnm8x16a.pcf.gz";
constexpr const char *KATAKANA_FONT = "shnm8x16r.pcf.gz";
constexpr const char *KANJI_FONT = "shnmk16.pcf.gz";

constexpr std::uint16_t GETA_MARK = 0x222E;  // 〓
constexpr std::uint8_t BACKSLASH_CODE = 0xFC;

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// The whole font file unpacked. FreeType would read a gzip file of this size
// as a stream, unpacking it again from its start at every glyph that lies
// before the last one read.
std::optional<std::vector<unsigned char>> gunzip(const std::string &path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    gzbuffer(file, 1 << 16);
    std::vector<unsigned char> bytes;
    for (;;) {
        std::size_t had = bytes.size();
        bytes.resize(had + (1 << 18));
        int n = gzread(file, bytes.data() + had, 1 << 18);
        if (n < 0) {
            gzclose(file);
            return std::nullopt;
        }
        bytes.resize(had + static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    gzclose(file);
    return bytes;
}

// A face on the unpacked bytes of the font at `path`, which `bytes` keeps
// while the face lives.
Face openface(FT_Library library, const std::string &path, std::vector<unsigned char> &bytes, std::string &error) {
    std::optional<std::vector<unsigned char>> unpacked = gunzip(path);
    FT_Face face = nullptr;
    if (unpacked) bytes = std::move(*unpacked);
    if (!unpacked || FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
        error = "cannot read the font " + path;
        return nullptr;
    }
    Face owned(face);
    // A bitmap font of one size, whose only character map is its own
    // encoding (Latin-1, JIS X 0201 or JIS X 0208 codes).
    if (face->num_fixed_sizes < 1 || face->num_charmaps < 1 || FT_Select_Size(face, 0) != 0 ||
        FT_Set_Charmap(face, face->charmaps[0]) != 0) {
        error = "the font " + path + " is no bitmap font with a character map";
        return nullptr;
    }
    return owned;
}

// The glyph of `code` placed in the cell by the font's baseline; nullopt when
// the font has no such character.
std::optional<WideRows> render(FT_Face face, unsigned code) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return std::nullopt;
    WideRows rows{};
    int top = int(face->size->metrics.ascender >> 6) - slot->bitmap_top;
    for (int y = 0; y < int(bitmap.rows); y++) {
        int cellY = top + y;
        if (cellY < 0 || cellY >= CELL_HEIGHT) continue;
        const unsigned char *line = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < int(bitmap.width); x++) {
            int cellX = slot->bitmap_left + x;
            if (cellX < 0 || cellX >= 2 * CELL_WIDTH) continue;
            if (line[x / 8] & (0x80 >> (x % 8))) rows[cellY] |= std::uint16_t(0x8000 >> cellX);
        }
    }
    return rows;
}

// The double-byte face and what it reads, kept while the font draws with it.
struct KanjiFace {
    std::vector<unsigned char> bytes;  // declared first: the face reads them until it is closed
    Library library;
    Face face;
    WideRows geta;
};

}  // namespace

std::optional<ScreenFont> ScreenFont::load(std::string &error, const std::string &folder) {
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        error = "cannot start FreeType";
        return std::nullopt;
    }
    auto kanji = std::make_shared<KanjiFace>();
    kanji->library.reset(raw);
    std::vector<unsigned char> latinBytes, katakanaBytes;
    Face latin = openface(raw, folder + "/" + LATIN_FONT, latinBytes, error);
    Face katakana = latin ? openface(raw, folder + "/" + KATAKANA_FONT, katakanaBytes, error) : nullptr;
    kanji->face = katakana ? openface(raw, folder + "/" + KANJI_FONT, kanji->bytes, error) : nullptr;
    if (!kanji->face) return std::nullopt;

    std::array<CellGlyph, 256> singles;
    for (int code = 0; code < 256; code++) {
        std::optional<WideRows> rows;
        if (code >= 0x21 && code <= 0x7E) rows = render(latin.get(), unsigned(code));
        if (code >= 0xA1 && code <= 0xDF) rows = render(katakana.get(), unsigned(code));
        if (code == BACKSLASH_CODE) rows = render(latin.get(), '\\');
        singles[code] = rows ? halfof(*rows, false) : drawnglyph(std::uint8_t(code));
    }

    std::optional<WideRows> geta = render(kanji->face.get(), GETA_MARK);
    if (!geta) {
        error = "the font " + folder + "/" + KANJI_FONT + " has no JIS X 0208 characters";
        return std::nullopt;
    }
    kanji->geta = *geta;
    return ScreenFont(singles,
                      [kanji](std::uint16_t jis) { return render(kanji->face.get(), jis).value_or(kanji->geta); });
}

}  // namespace picture
