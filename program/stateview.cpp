/*
 * Copies the global editor state `ed` into strings and lists that a host can keep. tebraprogram()
 * hands these readers out together with the entry tebramain, and each call reads the state as it
 * is at that moment. A null ed.sheet means the Sheet is released: the lines, the rescue and the
 * file form then come back empty, while inspectstate() does not test it.
 */
#include "program/stateview.h"

#include "program/main.h"
#include "core/state.h"
#include "platform/charset.h"
#include "menu/files.h"
#include "sheet/history.h"
#include "sheet/sheetfile.h"

#include <cstdio>

namespace {

std::string number(int value) { return std::to_string(value); }

// Two bytes give four digits and a terminator, so 8 bytes are enough: 88h 9Fh becomes "889F".
std::string hex4(const std::uint8_t pair[2]) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X", pair[0], pair[1]);
    return text;
}

std::string utf8(const char *sjis) { return charset::sjistoutf8(sjis); }

}  // namespace

// The history counts are fetched once, so the three fields made from them belong to the same
// moment.
std::vector<std::pair<std::string, std::string>> inspectstate() {
    char version[16];
    std::snprintf(version, sizeof version, "%4.2f", static_cast<double>(ed.version));
    const HistoryCounts history = historycounts();
    std::vector<std::pair<std::string, std::string>> fields = {
        {"version", version},
        {"sheetWidth", number(ed.sheetWidth)},
        {"sheetLines", number(ed.sheetLines)},
        {"sheetUsedLines", number(ed.sheetUsedLines)},
        {"sheetHighOffset", number(ed.sheetHighOffset)},
        {"topLineOffset", number(ed.topLineOffset)},
        {"modified", number(ed.modified)},
        {"statusRow", number(ed.statusRow)},
        {"palettePage", number(ed.palettePage)},
        {"paletteCell", number(ed.paletteCell)},
        {"currentChar", hex4(ed.currentChar)},
        {"attrText", number(ed.attrText)},
        {"attrTextReverse", number(ed.attrTextReverse)},
        {"attrMenu", number(ed.attrMenu)},
        {"attrMenuReverse", number(ed.attrMenuReverse)},
        {"attrPreview", number(ed.attrPreview)},
        {"colourText", number(ed.colourText)},
        {"colourMenu", number(ed.colourMenu)},
        {"colourPreview", number(ed.colourPreview)},
        {"gfxFrameColour", number(ed.gfxFrameColour)},
        {"gfxResolution", number(ed.gfxResolution)},
        {"gfxColourKind", number(ed.gfxColourKind)},
        {"gfxShowPage", number(ed.gfxShowPage)},
        {"gfxDrawPage", number(ed.gfxDrawPage)},
        {"fileName", utf8(ed.fileName)},
        {"textSubMode", std::string(1, static_cast<char>(ed.textSubMode))},
        {"clipRows", number(ed.clipRows)},
        {"clipCols", number(ed.clipCols)},
        {"undoFirstLine", number(ed.undoFirstLine)},
        {"undoLastLine", number(ed.undoLastLine)},
        {"undoFirstLine2", number(ed.undoFirstLine2)},
        {"undoLastLine2", number(ed.undoLastLine2)},
        {"historySteps", number(history.steps)},
        {"historyPosition", number(history.position)},
        {"savedPosition", number(history.saved)},
        {"keysRedefined", number(ed.keysRedefined)},
    };
    // An unused entry is a null pointer and is listed with an empty value, so the set of names
    // stays the same however many entries are filled.
    for (int i = 0; i < HISTORY_ENTRIES; i++)
        fields.emplace_back("fileHistory" + number(i), ed.fileHistory[i] ? utf8(ed.fileHistory[i]) : "");
    for (int i = 0; i < HISTORY_ENTRIES; i++)
        fields.emplace_back("textHistory" + number(i), ed.textHistory[i] ? utf8(ed.textHistory[i]) : "");
    fields.insert(fields.end(), {
                                    {"mouseStatus", number(ed.mouseStatus)},
                                    {"cursorState", number(ed.cursorState)},
                                    {"cursorCol", number(ed.cursorCol)},
                                    {"cursorRow", number(ed.cursorRow)},
                                });
    return fields;
}

std::vector<std::string> inspectsheet() {
    std::vector<std::string> lines;
    if (ed.sheet == nullptr) return lines;
    for (int line = 0; line < ed.sheetLines; line++)
        lines.emplace_back(reinterpret_cast<const char *>(ed.sheet + line * ed.sheetWidth), ed.sheetWidth);
    return lines;
}

std::optional<EditorRescue> rescuedrawing() {
    // Only the value 1 counts as unsaved changes. shutdown() clears ed.sheet, so a host that asks
    // after that gets nothing.
    if (ed.sheet == nullptr || ed.modified != 1) return std::nullopt;
    // The name stays in Shift-JIS here, unlike the fileName field of inspectstate(). The contents
    // also pass through dos_fileform() with the current savetextform(), which drawingfileform()
    // leaves out.
    return EditorRescue{ed.fileName, dos_fileform(sheetfileform(), savetextform())};
}

std::string drawingfileform() { return ed.sheet == nullptr ? std::string() : sheetfileform(); }

// The values are matched to the members of EditorProgram by position, so their order must follow
// that struct.
EditorProgram tebraprogram() {
    return EditorProgram{tebramain, inspectstate, inspectsheet, rescuedrawing, drawingfileform};
}
