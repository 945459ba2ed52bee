// tebra-web-font OUT.cpp: writes the screen font's table (every glyph, drawn
// from the system's font files) as a C++ source of fonttable.h's names.
#include <cstdio>
#include <fstream>
#include <string>

#include "hosts/picture/screenfont.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tebra-web-font OUT.cpp\n");
        return 2;
    }
    std::string error;
    std::optional<picture::ScreenFont> font = picture::ScreenFont::load(error);
    if (!font) {
        std::fprintf(stderr, "tebra-web-font: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> table = font->table();
    // The generated source includes fonttable.h so that its two extern declarations come first: a
    // const at namespace scope is otherwise local to its own source, and the program could not
    // link to it.
    std::string source = "// Written by tebra-web-font from the system's fonts.\n#include \"hosts/web/fonttable.h\"\n\n"
                         "const unsigned char WEB_FONT_TABLE[] = {\n";
    for (std::size_t i = 0; i < table.size(); i++) {
        source += std::to_string(table[i]);
        // A line ends after each 32nd number, first at i = 31. The comma left after the last
        // number is legal in an initializer list.
        source += i % 32 == 31 ? ",\n" : ",";
    }
    source += "};\nconst std::size_t WEB_FONT_TABLE_BYTES = sizeof WEB_FONT_TABLE;\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    // Closing writes out what is still buffered, so testing the stream after it catches a failed
    // open, write or last flush alike.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tebra-web-font: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
