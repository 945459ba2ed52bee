/*
 * Runs the one-line input field against a scripted host and checks what it leaves behind. Keys and
 * check steps are queued first, because lineedit keeps reading until Enter or Esc; a step queued
 * between keys sees the screen as it stands at that moment. Each call is then judged by the
 * returned byte count, the text buffer, the cells of the row, the cursor, the bells and the shared
 * history in ed.textHistory. The LineHelpers tests at the end call the byte-level helpers directly
 * on plain strings.
 */
#include "editor_fixture.h"

#include "widgets/lineedit.h"
#include "screen/cells.h"

#include <cstring>
#include <string>

namespace {

// Two double-byte characters and the editing keys as the editor has set them.
const std::string A = "\x82\xA0";  // あ
const std::string K = "\x8A\xBF";  // 漢
const std::string LEFT = "\x1D", RIGHT = "\x1C", UP = "\x1E", DOWN = "\x1F";
const std::string INS = "\x16", DEL = "\x07", BS = "\x08", CTRL_Z = "\x1A", ESC = "\x1B", ENTER = "\r";

class LineEditTest : public EditorTest {
protected:
    // The default field of 64 cells covers columns 12 to 75.
    static constexpr int COLUMN = 12;
    static constexpr int ROW = 22;

    // Types `keys` into a field of `length` offering `offered`; the result,
    // the text and the bells are kept for the checks.
    int edit(const std::string &keys, int length = 64, const std::string &offered = "") {
        // The copy below brings no NUL with it, so the zeroed buffer is what ends the offered
        // text.
        std::memset(text, 0, sizeof text);
        std::memcpy(text, offered.data(), offered.size());
        typeKeys(keys);
        // Reset just before the call, so that only this call's bells are counted.
        host.bells = 0;
        int n = lineedit(text, COLUMN, ROW, static_cast<std::int16_t>(length), ed.textHistory);
        // A step left over would be played into the next call and upset its result.
        EXPECT_TRUE(host.input.empty()) << "keys left unread";
        return n;
    }
    // The field's cells as rowText shows them (each half of a pair as '#').
    std::string field(int cells) const { return rowText(ROW, COLUMN, COLUMN + cells - 1); }
    // Each byte takes one cell, so this is also the cursor's byte offset in the text.
    int cursorPos() const { return machine.console.cursorCol() - COLUMN; }
    std::string history(int entry) const { return ed.textHistory[entry]; }

    // Room for 80 bytes and the NUL.
    char text[81];
};

// A field of 64 holds 63 bytes. A pair goes in whole or not at all, and a refused pair rings once,
// not once for each byte.
TEST_F(LineEditTest, TheFieldRefusesWhatDoesNotFitWithTheBell) {
    struct Case {
        const char *what;
        std::string keys;
        std::string text;
        int bells;
    };
    const std::string s62(62, 'a'), s63(63, 'a');
    // In the overwrite case the cursor goes back from 62 to 60, and the pair replaces one 'a': 62
    // - 1 + 2 = 63 bytes, which still fits. The same keys in insert mode would need 64, so they
    // ring.
    const Case cases[] = {
        {"63 single bytes fit", s63 + ENTER, s63, 0},
        {"the 64th rings", s63 + "b" + ENTER, s63, 1},
        {"a pair after 62 bytes rings and leaves both bytes out", s62 + K + "c" + ENTER, s62 + "c", 1},
        {"a pair after 61 bytes fits", std::string(61, 'a') + K + ENTER, std::string(61, 'a') + K, 0},
        {"a pair inserted into 62 bytes rings", s62 + LEFT + LEFT + K + ENTER, s62, 1},
        {"overwriting a single byte with a pair grows the text to 63", s62 + INS + LEFT + LEFT + K + ENTER,
         std::string(60, 'a') + K + "a", 0},
        {"a single byte inserted into 63 bytes rings", s63 + LEFT + "b" + ENTER, s63, 1},
        {"a control byte that is no key rings",
         "a\x01"
         "b" +
             ENTER,
         "ab", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(edit(c.keys), static_cast<int>(c.text.size()));
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(host.bells, c.bells);
    }
}

TEST_F(LineEditTest, OverwriteReplacesWholeCharacters) {
    struct Case {
        const char *what;
        std::string offered, keys, text, shown;
        int pos;
    };
    // The blanks at the end of each shown string check that cells no longer used are cleared. In
    // the last case the cursor steps from 4 to 3, then over the pair to 1; 'x' takes the pair's
    // place, 'b' moves one cell left and the fourth cell goes blank.
    const Case cases[] = {
        {"a single byte over a single byte", "abc", LEFT + LEFT + "x", "axc", "axc  ", 2},
        {"a pair over a pair", A + A, LEFT + K, A + K, "####  ", 4},
        {"a pair over a single byte", "abc", LEFT + LEFT + K, "a" + K + "c", "a##c  ", 3},
        {"a pair over the last single byte", "ab", LEFT + K, "a" + K, "a##  ", 3},
        {"a single byte over a pair frees a cell", "a" + A + "b", LEFT + LEFT + "x", "axb", "axb  ", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Insert goes off first; the keys after it type over the text.
        clrrow(ROW);
        // INS has to come first, as each call starts in insert mode.
        typeKeys(INS + c.keys);
        std::memset(text, 0, sizeof text);
        std::memcpy(text, c.offered.data(), c.offered.size());
        // No cursor offset is -1, so the check after the call fails if the step below does not
        // run.
        int pos = -1;
        // Runs after the keys before it are used up and while lineedit still waits, which is the
        // only time the field can be seen as edited. It then enters the Enter itself, since
        // nothing else is queued to end the call.
        host.input.push_back([&](Machine &m) {
            pos = cursorPos();
            EXPECT_EQ(field(static_cast<int>(c.shown.size())), c.shown);
            m.keyboard.enter(ENTER);
        });
        EXPECT_EQ(lineedit(text, COLUMN, ROW, 64, ed.textHistory), static_cast<int>(c.text.size()));
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(pos, c.pos);
    }
}

TEST_F(LineEditTest, DeletingTakesAPairAsOneCharacterAndBlanksBothCells) {
    struct Case {
        const char *what;
        std::string keys, text, shown;
        int pos;
    };
    // In "Backspace between pairs" the cursor steps back over the second pair to 2; Backspace
    // removes the two bytes before it and the second pair slides to cell 0. Cells 2 and 3 must
    // then be blank.
    const Case cases[] = {
        {"Backspace after a pair", "ab" + K + BS, "ab", "ab    ", 2},
        {"Backspace between pairs", A + K + LEFT + BS, K, "##    ", 0},
        {"Backspace at the start does nothing", "ab" + LEFT + LEFT + BS, "ab", "ab  ", 0},
        {"Delete on a pair", "a" + K + "b" + LEFT + LEFT + DEL, "ab", "ab    ", 1},
        {"Delete on a single byte before a pair", "a" + K + LEFT + LEFT + DEL, K, "##    ", 0},
        {"Delete at the end does nothing", "ab" + DEL, "ab", "ab  ", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The field starts blank, as the prompts leave it.
        clrrow(ROW);
        int pos = -1;
        typeKeys(c.keys);
        host.input.push_back([&](Machine &m) {
            pos = cursorPos();
            EXPECT_EQ(field(static_cast<int>(c.shown.size())), c.shown);
            m.keyboard.enter(ENTER);
        });
        std::memset(text, 0, sizeof text);
        lineedit(text, COLUMN, ROW, 64, ed.textHistory);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(pos, c.pos);
    }
}

TEST_F(LineEditTest, CursorKeysStepOverAPairInOnePress) {
    std::vector<int> positions;
    // Queued after each key, so every entry is the cursor position that key led to.
    auto note = [&] { host.input.push_back([&](Machine &) { positions.push_back(cursorPos()); }); };
    typeKeys("a" + K + "b");
    for (const std::string &key : {LEFT, LEFT, LEFT, LEFT, RIGHT, RIGHT, RIGHT, RIGHT}) {
        typeKeys(key);
        note();
    }
    typeKeys(ENTER);
    std::memset(text, 0, sizeof text);
    lineedit(text, COLUMN, ROW, 64, ed.textHistory);
    // The text is 4 bytes with the pair at 1 and 2, so 2 must not appear. The repeated 0 and 4 are
    // presses at either end, which leave the cursor where it is.
    EXPECT_EQ(positions, (std::vector<int>{3, 1, 0, 0, 1, 3, 4, 4}));
}

TEST_F(LineEditTest, InsertPutsCharactersBeforeTheCursor) {
    // 'b' goes in before 'c', leaving the cursor at 2. Two steps left bring it to 0, and the pair
    // lands in front of "abc" for 5 bytes.
    EXPECT_EQ(edit("ac" + LEFT + "b" + LEFT + LEFT + K + ENTER), 5);
    EXPECT_EQ(std::string(text), K + "abc");
    EXPECT_EQ(field(5), "##abc");
}

TEST_F(LineEditTest, CtrlZEmptiesTheFieldAndTypingStartsAgain) {
    clrrow(ROW);
    EXPECT_EQ(edit("abc" + K + CTRL_Z + "x" + ENTER, 64, "old"), 1);
    EXPECT_EQ(std::string(text), "x");
    // The text was 8 cells wide before Ctrl+Z ("old", "abc" and the pair), so ten cells show that
    // its whole width was blanked.
    EXPECT_EQ(field(10), "x         ");
}

// Esc empties the buffer even when a text was offered. The entry pushed beforehand would move to
// place 1 if either call added to the history.
TEST_F(LineEditTest, EscAndAnEmptyLineGiveNothingAndPushNothing) {
    pushhistory("kept", ed.textHistory);
    EXPECT_EQ(edit("abc" + ESC, 64, "offered"), 0);
    EXPECT_EQ(std::string(text), "");
    EXPECT_EQ(edit(ENTER), 0);
    EXPECT_EQ(history(0), "kept");
    EXPECT_EQ(history(1), "");
}

TEST_F(LineEditTest, InsertModeIsOnAgainAtEachCall) {
    // The first call ends in overwrite mode.
    EXPECT_EQ(edit("ab" + INS + ENTER), 2);
    // Left in overwrite mode, 'x' would replace the 'b' and give "ax", 2 bytes.
    EXPECT_EQ(edit("ab" + LEFT + "x" + ENTER), 3);
    EXPECT_EQ(std::string(text), "axb");
}

TEST_F(LineEditTest, AnOfferedTextIsShownAndEnteredAgain) {
    EXPECT_EQ(edit(ENTER, 57, "pic.txt"), 7);
    EXPECT_EQ(field(7), "pic.txt");
    EXPECT_EQ(edit(ENTER, 57, "pic.txt"), 7);
    // Each Enter pushes, so the history holds the name twice.
    EXPECT_EQ(history(0), "pic.txt");
    EXPECT_EQ(history(1), "pic.txt");
}

TEST_F(LineEditTest, TheHistoryWalksUpToTheOldestAndDownToAnEmptyLine) {
    EXPECT_EQ(edit(UP + ENTER), 0);
    EXPECT_EQ(host.bells, 1) << "an empty history rings";

    // The last one pushed is the newest, so the first Up shows "A".
    pushhistory("B", ed.textHistory);
    pushhistory("A", ed.textHistory);
    std::vector<std::string> shown;
    std::vector<int> bells;
    for (const std::string &key : {UP, UP, UP, DOWN, DOWN, DOWN}) {
        typeKeys(key);
        host.input.push_back([&](Machine &) {
            shown.push_back(field(3));
            bells.push_back(host.bells);
        });
    }
    // edit() queues its own keys behind the six steps above. The walk ends on an empty line, not
    // on the offered "typed", so 'x' is the whole result.
    EXPECT_EQ(edit("x" + ENTER, 64, "typed"), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"A  ", "B  ", "B  ", "A  ", "   ", "   "}));
    // The third Up rings because "B" is the oldest. The second Down reaches the empty line without
    // a bell, and only the third, with nowhere left to go, rings again.
    EXPECT_EQ(bells, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(history(0), "x");
    EXPECT_EQ(history(1), "A");
}

TEST_F(LineEditTest, ARecalledLineCanBeEditedAtItsEnd) {
    pushhistory("pic", ed.textHistory);
    // The recalled line leaves the cursor at its end, so the typed ".txt" follows "pic".
    EXPECT_EQ(edit(UP + ".txt" + ENTER), 7);
    EXPECT_EQ(std::string(text), "pic.txt");
}

TEST_F(LineEditTest, AHistoryEntryLongerThanTheFieldIsCutAtAWholeCharacter) {
    // 55 bytes and a pair: the field of 57 holds 56 bytes, so the pair goes.
    pushhistory((std::string(55, 'n') + K).c_str(), ed.textHistory);
    char small[58];
    std::memset(small, 0x55, sizeof small);
    std::memset(small, 0, 57);
    small[57] = 0x55;  // a guard byte just past what the field owns
    typeKeys(UP + ENTER);
    // The 57 bytes fit in the history whole, so the cut happens on recall. Keeping 56 would leave
    // a lead byte without its trail, hence 55.
    EXPECT_EQ(lineedit(small, 19, ROW, 57, ed.textHistory), 55);
    EXPECT_EQ(std::string(small), std::string(55, 'n'));
    EXPECT_EQ(small[57], 0x55);
}

// The length limits what can be typed, not what was offered, so a caller's buffer must hold the
// offered text whatever the length says.
TEST_F(LineEditTest, AnOfferedTextLongerThanTheFieldCanBeEnteredOrShortenedButNotGrow) {
    // A field of 1 takes no typed byte, yet the offered name is entered whole.
    EXPECT_EQ(edit("x" + ENTER, 1, "pic.txt"), 7);
    EXPECT_EQ(std::string(text), "pic.txt");
    EXPECT_EQ(host.bells, 1);
    // Past the field's end nothing is typed; Backspace still deletes.
    EXPECT_EQ(edit(LEFT + LEFT + LEFT + "y" + BS + BS + ENTER, 5, "pic.txt"), 5);
    // Three steps left of 7 is offset 4, already the end of what a field of 5 can hold, so 'y'
    // rings. The two Backspaces then take '.' and 'c'.
    EXPECT_EQ(std::string(text), "pitxt");
    EXPECT_EQ(host.bells, 1);
    // A field of 2 holds one byte: 'a' goes in and 'b' is refused.
    EXPECT_EQ(edit(CTRL_Z + "ab" + ENTER, 2, "pic.txt"), 1);
    EXPECT_EQ(std::string(text), "a") << "Ctrl+Z empties the whole offered text";
}

TEST_F(LineEditTest, AFieldOfNoCellsTakesNothingButKeepsTheCursorInTheText) {
    // The file prompts of a Sheet narrower than 21 columns have such a field.
    EXPECT_EQ(edit(RIGHT + "x" + DEL + ENTER, -5, "ab"), 1);
    EXPECT_EQ(std::string(text), "b");
    EXPECT_EQ(host.bells, 1);
    EXPECT_EQ(edit(RIGHT + RIGHT + BS + ENTER, 0, "ab"), 2) << "Backspace at the start does nothing";
}

TEST_F(LineEditTest, TheHistoryKeepsTheLastTenNewestFirst) {
    // Twelve pushes into ten places: "11" ends up at entry 0, "2" at entry 9, and "0" and "1" fall
    // off the end.
    for (int i = 0; i < 12; i++) pushhistory(std::to_string(i).c_str(), ed.textHistory);
    for (int entry = 0; entry < HISTORY_ENTRIES; entry++)
        EXPECT_EQ(history(entry), std::to_string(11 - entry)) << entry;
}

TEST_F(LineEditTest, AnEntryLongerThanEightyBytesIsCutAtAWholeCharacter) {
    // An entry holds 79 bytes and a NUL. The pair would fill bytes 79 and 80, so it is left out
    // whole, while single bytes below fill all 79.
    const std::string tooLong = std::string(78, 'n') + K + "tail";
    pushhistory(tooLong.c_str(), ed.textHistory);
    EXPECT_EQ(history(0), std::string(78, 'n'));
    pushhistory(std::string(100, 'm').c_str(), ed.textHistory);
    EXPECT_EQ(history(0), std::string(79, 'm'));
}

TEST(LineHelpers, InsbyteAndDelbyteKeepTheStringEnd) {
    char s[8] = "abc";
    // An index equal to the length appends, and the NUL moves along with the bytes behind the
    // index.
    insbyte(s, 'x', 3);
    EXPECT_STREQ(s, "abcx");
    insbyte(s, 'y', 0);
    EXPECT_STREQ(s, "yabcx");
    insbyte(s, 'z', 9);  // beyond the end: nothing
    EXPECT_STREQ(s, "yabcx");
    delbyte(s, 1);
    EXPECT_STREQ(s, "ybcx");
    // Index 4 is the NUL of a 4-byte string, which must stay.
    delbyte(s, 4);  // at the end: nothing
    EXPECT_STREQ(s, "ybcx");
    delbyte(s, 3);
    EXPECT_STREQ(s, "ybc");
}

TEST(LineHelpers, ByteclassesScansFromTheStart) {
    ByteClass classes[LINE_CLASSES];
    // Filled with a value that is none of the classes expected below, so an entry left unwritten
    // shows.
    std::memset(classes, 0x7F, sizeof classes);
    // A trail byte in the lead range (E0h) stays a trail.
    byteclasses("a\x82\xE0\xB1\x88", classes, 64);
    // E0h counts as a trail only because 82h before it was a lead, which a look at the byte alone
    // cannot tell. A lead at the very end stays a lead, and the NUL after it is single.
    const ByteClass expected[] = {BYTE_SINGLE, BYTE_LEAD, BYTE_TRAIL, BYTE_SINGLE, BYTE_LEAD, BYTE_SINGLE};
    for (int i = 0; i < 6; i++) EXPECT_EQ(classes[i], expected[i]) << i;
    // The entries past the string's end are filled too, up to the count of 64.
    EXPECT_EQ(classes[63], BYTE_SINGLE);
}

// Gives the largest byte count within the limit that ends between characters. For a, 82h, A0h, b a
// limit of 2 falls inside the pair and gives 1, while 3 takes the pair in.
TEST(LineHelpers, WholecharactersNeverSplitsAPair) {
    EXPECT_EQ(wholecharacters("abc", 10), 3);
    EXPECT_EQ(wholecharacters("abc", 2), 2);
    EXPECT_EQ(wholecharacters("a\x82\xA0"
                              "b",
                              2),
              1);
    EXPECT_EQ(wholecharacters("a\x82\xA0"
                              "b",
                              3),
              3);
    EXPECT_EQ(wholecharacters("a\x82", 5), 1) << "a lone lead at the end is no character";
}

}  // namespace
