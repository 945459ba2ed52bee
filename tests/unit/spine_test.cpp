/*
 * Checks the editor's state and its ways out: the start values, message texts, palette pages and
 * width-dependent sizes, then who owns the key strings during and after a run, and what is offered
 * for rescue. The fixture supplies the machine and the global ed that the tests read and change.
 * Key tests begin with the user's strings in the machine; savekeys puts the editor's in their
 * place, and restorekeys or a program end must bring the user's back.
 */
#include "editor_fixture.h"

#include "core/ends.h"
#include "program/main.h"
#include "core/messages.h"
#include "core/options.h"
#include "sheet/sheetfile.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace {

// Four output bytes for each input byte are more than the conversion needs, so it cannot run out
// of room. iconv lowers outLeft as it writes, and the difference from the buffer size is the
// length of the result.
std::string cp932toutf8(const std::string &sjis) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    std::string out(sjis.size() * 4 + 4, '\0');
    // iconv takes a pointer to non-const input although it does not change the bytes.
    char *in = const_cast<char *>(sjis.data());
    size_t inLeft = sjis.size(), outLeft = out.size();
    char *dst = out.data();
    size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<size_t>(-1)) << sjis;
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Messages, EveryShiftJisTextMatchesItsWording) {
    for (const MessageText &m : ALL_MESSAGES) EXPECT_EQ(cp932toutf8(m.sjis), m.utf8);
}

// A palette cell is two bytes without a terminator, so the length is given. A one-byte character
// is followed by a space, as in "* ".
std::string cell(int page, int index) {
    return std::string(reinterpret_cast<const char *>(ed.palette[page][index]), 2);
}

class SpineTest : public EditorTest {};

TEST_F(SpineTest, StartValues) {
    EXPECT_FLOAT_EQ(ed.version, 1.00f);
    EXPECT_EQ(ed.sheetWidth, 78);
    EXPECT_EQ(ed.sheetLines, 51);
    EXPECT_EQ(ed.statusRow, 23);
    EXPECT_EQ(ed.topLineOffset, -1);
    EXPECT_EQ(ed.sheetUsedLines, 0);
    EXPECT_EQ(ed.modified, 0);
    EXPECT_EQ(ed.textSubMode, 'Y');
    EXPECT_EQ(ed.undoFirstLine, -1);
    EXPECT_EQ(ed.undoFirstLine2, -1);
    EXPECT_EQ(ed.attrText, 0xE1);
    EXPECT_EQ(ed.attrTextReverse, 0xE5);
    EXPECT_EQ(ed.attrMenu, 0x81);
    EXPECT_EQ(ed.attrMenuReverse, 0x85);
    EXPECT_EQ(ed.attrPreview, 0x81);
    EXPECT_EQ(ed.colourText, 7);
    EXPECT_EQ(ed.colourMenu, 2);
    EXPECT_EQ(ed.colourPreview, 2);
    EXPECT_EQ(ed.gfxFrameColour, 2);
    EXPECT_EQ(ed.palettePage, 0);
    EXPECT_EQ(ed.paletteCell, 0);
    EXPECT_EQ(ed.sheetHighOffset, 0);
    EXPECT_EQ(ed.clipRows, 0);
    EXPECT_EQ(ed.clipCols, 0);
    EXPECT_STREQ(ed.fileName, "");
    EXPECT_EQ(ed.cursorState, CURSOR_OFF);
    // The editor's screen pointers lead straight into the machine's text memory, which lets tests
    // read back what was drawn.
    EXPECT_EQ(ed.textVramCodes, machine.text.codes);
    EXPECT_EQ(ed.textVramAttrs, machine.text.attrs);
    EXPECT_EQ(ed.cursorCol, 39);
    EXPECT_EQ(ed.cursorRow, 11);
    for (int i = 0; i < SHEET_BYTES; i++) ASSERT_EQ(ed.sheet[i], 0x20) << i;
    for (int i = 0; i < HISTORY_ENTRIES; i++) {
        EXPECT_STREQ(ed.fileHistory[i], "");
        EXPECT_STREQ(ed.textHistory[i], "");
    }
}

TEST_F(SpineTest, BuiltInPalettePages) {
    EXPECT_EQ(cell(0, 0), "* ");
    EXPECT_EQ(cell(0, 1), "  ") << "digit 2 draws a space";
    EXPECT_EQ(cell(0, 4), "\x81\xA3");  // ▲
    EXPECT_EQ(cell(0, 9), "\x81\xA1");  // ■
    EXPECT_EQ(cell(1, 4), "\x82\x8F");  // full-width ｏ
    EXPECT_EQ(cell(1, 5), "\xA5 ");     // half-width middle dot, one byte
    EXPECT_EQ(cell(2, 9), "\x81\x81");  // ＝
    EXPECT_EQ(cell(3, 0), "\x81\x99");  // ☆
    for (int page = 4; page < PALETTE_PAGES; page++)
        for (int i = 0; i < PALETTE_CELLS; i++) EXPECT_EQ(cell(page, i), "  ");
}

TEST_F(SpineTest, ParsepaletteTakesPairsAndSinglesAndKeepsTheRest) {
    std::memset(ed.palette[5], 0x20, sizeof ed.palette[5]);
    // The literal is split because the A and B after \xBF are hex digits and would be read as part
    // of the escape. The five bytes fill four cells: B1h stands alone, 8Ah BFh is a pair, then A
    // and B.
    parsepalette("\xB1\x8A\xBF"
                 "AB",
                 5);  // ｱ漢AB
    EXPECT_EQ(cell(5, 0), "\xB1 ");
    EXPECT_EQ(cell(5, 1), "\x8A\xBF");
    EXPECT_EQ(cell(5, 2), "A ");
    EXPECT_EQ(cell(5, 3), "B ");
    for (int i = 4; i < PALETTE_CELLS; i++) EXPECT_EQ(cell(5, i), "  ");

    parsepalette("xy\x82", 5);  // a lead cut off by the end is dropped
    EXPECT_EQ(cell(5, 0), "x ");
    EXPECT_EQ(cell(5, 1), "y ");
    EXPECT_EQ(cell(5, 2), "A ") << "cells beyond the last filled keep what they held";

    parsepalette("0123456789abc\n", 6);
    EXPECT_EQ(cell(6, 9), "9 ") << "ten cells at most";
    // Page 7 starts out blank, so the spaces in cell 1 show that the 'b' after the line feed was
    // not taken.
    parsepalette("a\nb", 7);
    EXPECT_EQ(cell(7, 0), "a ");
    EXPECT_EQ(cell(7, 1), "  ") << "a line feed ends the text";
}

TEST_F(SpineTest, WidthDependentSizes) {
    struct Case {
        int width, lines;
    } cases[] = {{78, 51}, {40, 100}, {80, 50}, {2, 2000}};
    for (const Case &c : cases) {
        ed.sheetWidth = c.width;
        setsheetsizes();
        // The number of whole lines that fit: a width of 80 gives 50 and a width of 40 gives 100.
        EXPECT_EQ(ed.sheetLines, c.lines) << c.width;
        // The clipboard takes 25 rows of the width (the sanitizer build sees a
        // shorter buffer) and none of the Sheet's bytes.
        std::memset(ed.sheet, 's', SHEET_BYTES);
        std::memset(ed.clipBuffer, 'c', std::size_t(25 * c.width));
        // Filling the clipboard with 'c' would lower this count if the two buffers overlapped.
        EXPECT_EQ(std::count(ed.sheet, ed.sheet + SHEET_BYTES, 's'), SHEET_BYTES) << c.width;
    }
}

// The user's own strings, distinct from both the machine's defaults and the editor's.
KeyStrings userStrings() {
    KeyStrings strings{};
    // Each key gets two codes of its own, its letter in lower and upper case: index 4 sends "eE"
    // and index 7 sends "hH". A mix-up between keys therefore shows.
    for (int key = 0; key < EDITKEY_COUNT; key++)
        strings[key] = {static_cast<std::uint8_t>('a' + key), static_cast<std::uint8_t>('A' + key), 0, 0, 0, 0};
    return strings;
}

MachineConfig withUserStrings() {
    MachineConfig config;
    config.keyStrings = userStrings();
    return config;
}

class KeyStringsTest : public EditorTest {
protected:
    // The strings go in through the machine's configuration, so they are already there when
    // savekeys takes the keys over.
    KeyStringsTest() : EditorTest(withUserStrings()) {}

    std::string keysSent(EditKey key) {
        // Drops codes still waiting, so that the result holds just what this key sends.
        machine.keyboard.flush();
        machine.keyboard.press(key);
        std::string sent;
        while (auto b = machine.keyboard.take()) sent += static_cast<char>(*b);
        return sent;
    }
};

TEST_F(KeyStringsTest, EditorStringsWhileRunningUserStringsAfterRestore) {
    EXPECT_EQ(ed.keysRedefined, 0) << "start values take nothing over";
    savekeys();
    EXPECT_EQ(ed.keysRedefined, 1);
    const std::pair<EditKey, char> editorCodes[] = {
        {EDITKEY_ROLL_UP, 0x12}, {EDITKEY_ROLL_DOWN, 0x18}, {EDITKEY_INS, 0x16},   {EDITKEY_DEL, 0x07},
        {EDITKEY_UP, 0x1E},      {EDITKEY_LEFT, 0x1D},      {EDITKEY_RIGHT, 0x1C}, {EDITKEY_DOWN, 0x1F},
    };
    for (auto [key, codeByte] : editorCodes) EXPECT_EQ(keysSent(key), std::string(1, codeByte)) << key;

    restorekeys();
    EXPECT_EQ(ed.keysRedefined, 0);
    for (int key = 0; key < EDITKEY_COUNT; key++)
        EXPECT_EQ(keysSent(EditKey(EDITKEY_FIRST + key)), (std::string{char('a' + key), char('A' + key)}));
}

TEST_F(KeyStringsTest, ErrorEndGivesTheKeysBackBeforeExiting) {
    savekeys();
    // Here the exit arrives as a MachineExit exception, which lets the test go on and look at the
    // state left behind.
    try {
        abortprogram(9);
        FAIL() << "abortprogram returned";
    } catch (const MachineExit &e) {
        EXPECT_EQ(e.code, 9);
    }
    EXPECT_EQ(ed.keysRedefined, 0);
    EXPECT_EQ(keysSent(EDITKEY_UP), "eE");
}

TEST_F(KeyStringsTest, ARunEndsWithExitCodeZeroTheKeysBackAndTheConsoleRestored) {
    char name[] = "tebra";
    char *argv[] = {name, nullptr};
    // Esc opens the menu, Q quits: nothing was changed, so nothing is asked.
    typeKeys("\x1bQ");
    int code = -1;
    try {
        // The run may end by returning or by throwing MachineExit; either way its code is
        // collected, and the starting -1 cannot pass for success.
        code = tebramain(1, argv);
    } catch (const MachineExit &e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ed.keysRedefined, 0);
    EXPECT_EQ(keysSent(EDITKEY_DOWN), "hH");
    EXPECT_EQ(ed.sheet, nullptr) << "the Sheet was released";
    EXPECT_EQ(machine.console.cursorRow(), 24);
    EXPECT_EQ(machine.console.cursorCol(), 0);
    EXPECT_FALSE(machine.console.functionKeyLineHidden());
    EXPECT_NE(host.console.find("\x1b[>1l\x1b[26; 1H"), std::string::npos);
}

TEST_F(SpineTest, RescueOffersTheFileFormOnlyWithUnsavedChanges) {
    const EditorProgram program = tebraprogram();
    ASSERT_TRUE(program.rescue);
    EXPECT_FALSE(program.rescue().has_value());
    ed.sheet[0] = 'A';
    // The last column of the second line. With 'A' in the very first cell it shows that spaces are
    // kept at the end of a line as well as before the text.
    ed.sheet[78 + 77] = 'Z';
    ed.sheetUsedLines = 2;
    // The bytes were stored directly, without a writer that would set this flag, and rescue offers
    // nothing while it is 0.
    ed.modified = 1;
    std::strcpy(ed.fileName, "PIC.TXT");
    auto rescue = program.rescue();
    ASSERT_TRUE(rescue.has_value());
    EXPECT_EQ(rescue->fileName, "PIC.TXT");
    std::string expected = std::string("A") + std::string(77, ' ') + "\r\n" + std::string(77, ' ') + "Z\r\n";
    EXPECT_EQ(rescue->contents, expected);
    EXPECT_EQ(sheetfileform(), expected);
    // Once shutdown has released the Sheet there is nothing left to rescue.
    ed.sheet = nullptr;
    EXPECT_FALSE(program.rescue().has_value());
}

TEST_F(SpineTest, WithUtf8FilesRescueOffersTheUtf8FileWithItsLineEnds) {
    const EditorProgram program = tebraprogram();
    // Two pairs and one letter take five columns, so 73 spaces remain up to the width of 78. In
    // UTF-8 the same text is seven bytes, which means the padding follows the columns and not the
    // converted length.
    std::memcpy(ed.sheet,
                "\x8A\xBF\x8E\x9A"
                "a",
                5);  // 漢字a
    ed.sheet[78 + 77] = 'Z';
    ed.sheetUsedLines = 2;
    ed.modified = 1;
    ed.utf8Files = 1;
    const std::string first = "\xE6\xBC\xA2\xE5\xAD\x97"
                              "a" +
                              std::string(73, ' ');
    const std::string second = std::string(77, ' ') + "Z";
    EXPECT_EQ(program.rescue()->contents, first + "\r\n" + second + "\r\n");
    ed.fileLinesEndLf = 1;
    EXPECT_EQ(program.rescue()->contents, first + "\n" + second + "\n");
    // fileLinesEndLf is still 1 here, so the comparison shows that it has no effect on Shift-JIS
    // files.
    ed.utf8Files = 0;
    EXPECT_EQ(program.rescue()->contents, sheetfileform()) << "Shift-JIS files keep CR LF";
}

}  // namespace
