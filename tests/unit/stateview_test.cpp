/*
 * Pins down what the program reports about its own state: a list of named values as text, the
 * Sheet as lines, and the drawing in its file form. The tests change the editor state directly or
 * through the sheet model, then compare the reports with literal text. Two of them end by setting
 * the sheet pointer to null, because the reports must still answer, with nothing in them, once the
 * Sheet is released.
 */
#include "editor_fixture.h"

#include "program/stateview.h"

#include "program/main.h"
#include "sheet/sheetmodel.h"

#include <cstring>
#include <map>

namespace {

class InspectTest : public EditorTest {
protected:
    // The map allows lookup by name but drops the order and would merge repeated names, so the
    // test of the fixed list reads inspectstate() itself.
    std::map<std::string, std::string> fields() const {
        std::map<std::string, std::string> byName;
        for (const auto &[name, value] : inspectstate()) byName[name] = value;
        return byName;
    }
};

TEST_F(InspectTest, TheStateListIsFixed) {
    std::vector<std::string> names;
    for (const auto &field : inspectstate()) names.push_back(field.first);
    std::vector<std::string> expected = {
        "version",         "sheetWidth",     "sheetLines",      "sheetUsedLines",  "sheetHighOffset", "topLineOffset",
        "modified",        "statusRow",      "palettePage",     "paletteCell",     "currentChar",     "attrText",
        "attrTextReverse", "attrMenu",       "attrMenuReverse", "attrPreview",     "colourText",      "colourMenu",
        "colourPreview",   "gfxFrameColour", "gfxResolution",   "gfxColourKind",   "gfxShowPage",     "gfxDrawPage",
        "fileName",        "textSubMode",    "clipRows",        "clipCols",        "undoFirstLine",   "undoLastLine",
        "undoFirstLine2",  "undoLastLine2",  "historySteps",    "historyPosition", "savedPosition",   "keysRedefined",
    };
    // The history fields are numbered from 0 and stand between the plain fields and the pointer
    // fields; a changed HISTORY_ENTRIES changes the expected list with it.
    for (const char *history : {"fileHistory", "textHistory"})
        for (int i = 0; i < HISTORY_ENTRIES; i++) expected.push_back(history + std::to_string(i));
    for (const char *pointer : {"mouseStatus", "cursorState", "cursorCol", "cursorRow"}) expected.push_back(pointer);
    EXPECT_EQ(names, expected);
}

TEST_F(InspectTest, ValuesInTheirForms) {
    ed.currentChar[0] = 0x88;  // 亜
    ed.currentChar[1] = 0x9F;
    ed.textSubMode = 'T';
    std::strcpy(ed.fileName, "\x82\xa0.TXT");
    std::strcpy(ed.textHistory[0], "\x8a\xbf");
    auto f = fields();
    EXPECT_EQ(f["version"], "1.00");
    EXPECT_EQ(f["topLineOffset"], "-1");
    // Attributes are reported in decimal, whereas the two bytes of currentChar come out as four
    // hex digits.
    EXPECT_EQ(f["attrText"], "225");
    EXPECT_EQ(f["currentChar"], "889F");
    EXPECT_EQ(f["textSubMode"], "T");
    EXPECT_EQ(f["fileName"], "あ.TXT");
    EXPECT_EQ(f["textHistory0"], "漢");
    EXPECT_EQ(f["fileHistory0"], "");
}

TEST_F(InspectTest, SheetLinesOfTheWidthUntilTheSheetIsReleased) {
    ed.sheetWidth = 40;
    setsheetsizes();
    ed.sheet[40 * 99 + 39] = 'z';
    std::vector<std::string> lines = inspectsheet();
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], std::string(40, ' '));
    EXPECT_EQ(lines[99], std::string(39, ' ') + "z");
    ed.sheet = nullptr;
    EXPECT_TRUE(inspectsheet().empty());
}

TEST_F(InspectTest, TheFileFormWhetherSavedOrNotUntilTheSheetIsReleased) {
    ed.sheetWidth = 4;
    setsheetsizes();
    sheetputcell(1, 2, 'x');
    ASSERT_EQ(ed.modified, 1);
    EXPECT_EQ(drawingfileform(), "    \r\n  x \r\n");
    // The rescue copy exists only while there are unsaved changes; the file form is the same
    // before and after sheetmarksaved().
    ASSERT_TRUE(rescuedrawing());
    EXPECT_EQ(rescuedrawing()->contents, drawingfileform());
    sheetmarksaved();
    EXPECT_FALSE(rescuedrawing());
    EXPECT_EQ(drawingfileform(), "    \r\n  x \r\n");
    ed.sheet = nullptr;
    EXPECT_EQ(drawingfileform(), "");
}

}  // namespace
