// What tebra-shot writes at its shot: the screen picture, or the whole drawing
// as a picture, as an HTML page or as UTF-8 text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/main.h"
#include "platform/machine.h"

enum class ShotKind { Screen, Sheet, Html, Text };

struct ShotForm {
    ShotKind kind = ShotKind::Screen;
    int scale = 1;  // pictures only: each dot as a square of scale x scale
};

// The drawing as the editor holds it at the shot.
struct Drawing {
    std::vector<std::string> lines;  // every Sheet line, Shift-JIS
    int usedLines = 0;
    std::uint8_t attr = 0;  // of the Sheet's text
    std::string name;       // the file's name, UTF-8
};

Drawing drawingof(const EditorProgram &program);

// The used lines as UTF-8, each ending in LF, its trailing spaces dropped;
// a code with no character becomes 〓, as a UTF-8 save writes it.
std::string drawingtext(const Drawing &drawing);
// A page of its own: the used lines in a <pre> in the drawing's colours, each
// character in as many columns as it takes on the Sheet.
std::string drawinghtml(const Drawing &drawing);

// Writes the shot `form` asks for to `path`; the reason when it cannot.
std::optional<std::string> writeshot(const ShotForm &form, Machine &machine, const EditorProgram &program,
                                     const std::string &path);
