/*
 * Writes one shot in one of four forms and reports failure as a text, success as an empty
 * optional. The screen picture is rendered from the machine's text and graphics; the other forms
 * start from a drawing gathered from the program's Sheet lines and its named state values. Text
 * and HTML are built as whole strings and written in one go, while both pictures need the screen
 * font and share the scaling and PNG step.
 */
#include "hosts/shot/exports.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "hosts/picture/pngfile.h"
#include "hosts/picture/sheetimage.h"
#include "platform/charset.h"

namespace {

// The editor's state lists its numbers in decimal.
std::string statevalue(const EditorProgram &program, const std::string &name) {
    // The first field with the name wins; an unknown name gives an empty string, which statenumber
    // turns into 0.
    for (const auto &[field, value] : program.state())
        if (field == name) return value;
    return {};
}

int statenumber(const EditorProgram &program, const std::string &name) {
    std::string value = statevalue(program, name);
    return value.empty() ? 0 : std::stoi(value);
}

std::string cssrgb(std::uint8_t colour) {
    static constexpr char HEX[] = "0123456789abcdef";
    picture::Rgb rgb = picture::colourrgb(colour);
    std::string out = "#";
    // Each gun gives two digits, high half first: 0xA5 becomes "a5".
    for (std::uint8_t gun : {rgb.r, rgb.g, rgb.b}) out += {HEX[gun >> 4], HEX[gun & 15]};
    return out;
}

void appendescaped(std::string &out, std::string_view text) {
    for (char c : text) switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
}

// One Sheet line, scanned as the editor scans it. Printable ASCII is taken
// as it is; any other glyph sits in a box of exactly its columns, so that a
// font drawing it wider or narrower cannot shift the rest of the row.
std::string htmlrow(const std::string &line) {
    std::string out = "<span class=\"r\">";
    for (std::size_t i = 0; i < line.size();) {
        auto byte = std::uint8_t(line[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            appendescaped(out, charset::glyph(byte));
            // Columns and bytes agree here: one byte takes one column and a pair takes two, so the
            // boxes add up to the line's length.
            i++;
        } else if (charset::startspair(byte) && i + 1 < line.size()) {
            out += "<span class=\"c w\">" + charset::kanjiutf8(byte, std::uint8_t(line[i + 1])) + "</span>";
            i += 2;
        } else {
            // A lead byte that ends the line has no trail to read, so it lands here as a single
            // glyph.
            out += "<span class=\"c\">" + std::string(charset::glyph(byte)) + "</span>";
            i++;
        }
    }
    return out + "</span>\n";
}

std::optional<std::string> writefile(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), std::streamsize(bytes.size()));
    // Buffered bytes may reach the disk only on closing, so the stream is tested again afterwards.
    if (file) file.close();
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> writepicture(const picture::Image &image, int scale, const std::string &path) {
    std::string error;
    if (!picture::writepng(scale == 1 ? image : picture::scaled(image, scale), path, error)) return error;
    return std::nullopt;
}

}  // namespace

Drawing drawingof(const EditorProgram &program) {
    return Drawing{program.sheet(), statenumber(program, "sheetUsedLines"),
                   std::uint8_t(statenumber(program, "attrText")), statevalue(program, "fileName")};
}

std::string drawingtext(const Drawing &drawing) {
    std::string sjis;
    // The used count comes from the state and the lines from the Sheet, so the loop stops at
    // whichever is smaller.
    for (int i = 0; i < drawing.usedLines && i < int(drawing.lines.size()); i++) {
        const std::string &line = drawing.lines[std::size_t(i)];
        // For "ab  " the last non-space is at 1, so 2 bytes are kept. A blank line finds npos, and
        // adding 1 wraps to 0, leaving just the LF. A Shift-JIS trail byte is never 20h, so
        // trimming cannot split a pair.
        sjis.append(line, 0, line.find_last_not_of(' ') + 1);
        sjis += '\n';
    }
    return charset::sjistexttoutf8(sjis).text;
}

std::string drawinghtml(const Drawing &drawing) {
    std::uint8_t colour = std::uint8_t(attrcolour(drawing.attr));
    std::string ink = cssrgb(colour), paper = cssrgb(0);
    // Reverse text swaps the two colours for the whole page, body background included, so no row
    // needs a style of its own.
    if (drawing.attr & ATTR_REVERSE) std::swap(ink, paper);
    // The first line's byte count is the Sheet width in columns and becomes the width of the pre
    // in ch units.
    const int columns = drawing.lines.empty() ? 0 : int(drawing.lines.front().size());
    std::string page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    // The name may hold markup characters, so it is escaped like the drawing's text.
    appendescaped(page, drawing.name.empty() ? "TEBRA" : drawing.name);
    page += "</title>\n<style>\n"
            "body { margin: 0; background: " +
            paper +
            "; }\n"
            "pre { margin: 0; padding: 8px; color: " +
            ink + "; background: " + paper + "; width: " + std::to_string(columns) +
            "ch;\n"
            "      font-family: \"IPAGothic\", \"IPAゴシック\", \"Noto Sans Mono CJK JP\", \"MS Gothic\", "
            "\"Osaka-Mono\", monospace;\n"
            "      font-size: 16px; line-height: 20px; }\n"
            ".c { display: inline-block; width: 1ch; height: 20px; overflow: hidden; vertical-align: top; }\n"
            ".w { width: 2ch; }\n"
            "</style>\n</head>\n<body>\n<pre>";
    for (int i = 0; i < drawing.usedLines && i < int(drawing.lines.size()); i++)
        page += htmlrow(drawing.lines[std::size_t(i)]);
    return page + "</pre>\n</body>\n</html>\n";
}

std::optional<std::string> writeshot(const ShotForm &form, Machine &machine, const EditorProgram &program,
                                     const std::string &path) {
    // Text and HTML return before the font is loaded, so they work even where it cannot be.
    if (form.kind == ShotKind::Text) return writefile(path, drawingtext(drawingof(program)));
    if (form.kind == ShotKind::Html) return writefile(path, drawinghtml(drawingof(program)));
    std::string error;
    std::optional<picture::ScreenFont> font = picture::ScreenFont::load(error);
    if (!font) return error;
    if (form.kind == ShotKind::Screen) {
        picture::ScreenImage image;
        picture::renderscreen(machine.text, machine.gfx, *font, image);
        return writepicture(image, form.scale, path);
    }
    // Just the Sheet kind is left here; unlike the screen picture it is drawn from the lines, not
    // from the machine.
    Drawing drawing = drawingof(program);
    // An empty drawing is one blank line: a picture has at least one row of dots.
    return writepicture(picture::rendersheet(drawing.lines, std::max(drawing.usedLines, 1), drawing.attr, *font),
                        form.scale, path);
}
