/*
 * Loads single file lines into the Sheet and checks that each one fills its own line exactly,
 * padded or cut to the width, while the lines around it and refused line numbers leave the Sheet
 * unchanged.
 */
#include "editor_fixture.h"

#include "sheet/sheetfile.h"
#include "sheet/sheetmodel.h"

#include <cstring>
#include <string>

namespace {

class SheetFileTest : public EditorTest {
protected:
    // The width sets the length, since the next line follows directly after this one.
    std::string line(int n) const { return std::string(sheetfileline(n), ed.sheetWidth); }
};

TEST_F(SheetFileTest, AFileLineFillsExactlyOneSheetLine) {
    struct Case {
        const char *what;
        std::string text;
        bool whole;
        std::string stored;
    };
    const std::string w78(78, 'w');
    const Case cases[] = {
        {"a short line is padded with spaces", "ab", true, "ab" + std::string(76, ' ')},
        {"an empty line is all spaces", "", true, std::string(78, ' ')},
        {"a line of the width", w78, true, w78},
        {"spaces past the margin are no loss", w78 + "   ", true, w78},
        {"text past the margin is cut", w78 + "  x", false, w78},
        {"a pair across the margin keeps its lead in the last column", std::string(77, 'w') + "\x82\xA0", false,
         std::string(77, 'w') + "\x82"},
        {"a tab stays a tab", "\tx", true, "\tx" + std::string(76, ' ')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(ed.sheet, '#', SHEET_BYTES);
        EXPECT_EQ(sheetloadline(3, c.text.data(), static_cast<int>(c.text.size())), c.whole);
        EXPECT_EQ(line(3), c.stored);
        EXPECT_EQ(line(2), std::string(78, '#')) << "the line before is untouched";
        EXPECT_EQ(line(4), std::string(78, '#')) << "the line after is untouched";
    }
}

TEST_F(SheetFileTest, NoLineOffTheSheetIsWritten) {
    std::memset(ed.sheet, '#', SHEET_BYTES);
    // Valid lines run from 0 to sheetLines - 1, so this is the first one past the end.
    EXPECT_FALSE(sheetloadline(ed.sheetLines, "abc", 3));
    EXPECT_FALSE(sheetloadline(-1, "abc", 3));
    for (int i = 0; i < SHEET_BYTES; i++) ASSERT_EQ(ed.sheet[i], '#') << i;
}

}  // namespace
