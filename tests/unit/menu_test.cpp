#include "editor_fixture.h"
#include "pointer_actions.h"

#include "core/messages.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/confirm.h"
#include "menu/menu.h"
#include "widgets/menubar.h"
#include "modes/linemode.h"
#include "screen/cells.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
#include "sheet/undo.h"

#include <cstring>
#include <string>

namespace {

class MenuTest : public EditorTest {
protected:
    explicit MenuTest(const MachineConfig &config = {}) : EditorTest(config) {
        setzones();
        mouseinit();
        dispstatus();
    }

    // The code bytes of a row from `from` to `to`, two per cell.
    std::string rowcodes(int y, int from, int to) const {
        std::string bytes;
        for (int x = from; x <= to; x++) {
            bytes += static_cast<char>(code(x, y));
            bytes += static_cast<char>(code(x, y, 1));
        }
        return bytes;
    }
    // What the console shows for `text` written at the start of row 24.
    std::string shown(const char *text) {
        clrrow(24);
        conprintf("%c[%2d;%2dH%s", 27, 25, 1, text);
        std::string bytes = rowcodes(24, 0, static_cast<int>(std::strlen(text)) - 1);
        clrrow(24);
        return bytes;
    }
    // Checks at the next idle point, then lets the next input in at once.
    void expectnow(std::function<void()> check) {
        host.input.push_back([this, check](Machine &) {
            check();
            host.input.front()(machine);
            host.input.pop_front();
        });
    }

    // The reversed cells of row 22 from column 60 to 77, as 'R' and '.'.
    std::string reversed22() const {
        std::string marks;
        for (int x = 60; x <= 77; x++) marks += attr(x, 22) & 0x04 ? 'R' : '.';
        return marks;
    }

    PointerActions pointer{host};
};

class KeyboardMenuTest : public MenuTest {
protected:
    KeyboardMenuTest() : MenuTest(withMouse(MouseKind::Absent)) {}
};

const char *const MAIN_LABELS[8] = {MSG_MENU_LOAD,  MSG_MENU_SAVE, MSG_MENU_MOVE, MSG_MENU_CUT,
                                    MSG_MENU_PASTE, MSG_MENU_UNDO, MSG_MENU_TEXT, MSG_MENU_QUIT};

TEST_F(MenuTest, TheBarShowsTheLabelsInABoxOverABlackBand) {
    const char *labels[8] = {MSG_MENU_LOAD,  "*",           MSG_MENU_MOVE, MSG_MENU_CUT,
                             MSG_MENU_PASTE, MSG_MENU_UNDO, MSG_MENU_TEXT, MSG_MENU_QUIT};
    putcell('x', ed.attrText, 5, 24);
    // The item row takes the text colour, whatever the console used last.
    ed.colourText = 6;
    menubar(labels);
    EXPECT_EQ(code(5, 24), ' ') << "the message row is cleared too";
    for (int x = 1; x <= 78; x++) EXPECT_EQ(attr(x, 22), 0xA1) << x;

    std::string items;
    for (const char *label : labels) items += label[0] == '*' ? "         " : label;
    EXPECT_EQ(rowcodes(22, 1, 78), shown(("   " + items + "   ").c_str()));
    EXPECT_EQ(code(0, 21), 0x9C);  // rounded corners
    EXPECT_EQ(code(79, 23), 0x9F);
    EXPECT_EQ(attr(40, 21), ed.attrMenu);
    for (int x = 4; x < 640; x += 8) EXPECT_EQ(machine.gfx.shownPixel(x, 370), 0) << x;
}

TEST_F(KeyboardMenuTest, TheBarIsDrawnWithThePointerPutAway) {
    dispcursor(CURSOR_POINTER);
    host.console.clear();
    menubar(MAIN_LABELS);
    // Without a mouse the text cursor is the pointer: hidden first, shown last.
    EXPECT_TRUE(host.console.starts_with("\x1b[>5h")) << host.console;
    EXPECT_TRUE(host.console.ends_with("\x1b[>5l")) << host.console;
    EXPECT_EQ(ed.cursorState, CURSOR_POINTER);
}

TEST_F(MenuTest, ClosingTheMenuBringsTheStatusRowBack) {
    std::uint8_t status[160];
    std::memcpy(status, machine.text.codes + TextScreen::offset(0, ed.statusRow), sizeof status);
    // Row 21 shows line 25, which the ruler numbers.
    ed.topLineOffset = 3;
    ed.sheet[(22 + ed.topLineOffset) * ed.sheetWidth + 3] = 'z';
    menubar(MAIN_LABELS);
    menuclose();
    EXPECT_EQ(std::memcmp(status, machine.text.codes + TextScreen::offset(0, ed.statusRow), sizeof status), 0);
    EXPECT_EQ(code(3, 22), 'z');
    EXPECT_EQ(code(0, 21), ' ');
    EXPECT_EQ(rowText(21, 78, 79), "25");
}

TEST_F(MenuTest, TheDiscardQuestionTakesOnlyYesOrNo) {
    struct Case {
        const char *what;
        std::function<void()> answer;
        int result;
    };
    const Case cases[] = {
        {"Enter takes the highlighted Yes", [this] { typeKeys("\r"); }, 9},
        {"Esc asks again", [this] { typeKeys("\x1b\r"); }, 9},
        {"a right click asks again",
         [this] {
             pointer.click(40, 10, MouseDriver::RIGHT);
             typeKeys("n");
         },
         0},
        {"other keys ask again", [this] { typeKeys("xq1y"); }, 9},
        {"a click on No", [this] { pointer.click(72, 22); }, 0},
        {"cursor right, then Enter", [this] { typeKeys("\x1c\r"); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.answer();
        EXPECT_EQ(askdiscard(DISCARD_BEFORE_QUIT), c.result);
        EXPECT_TRUE(host.input.empty());
    }
}

// Both questions that throw the drawing away take a click only on an answer;
// clicks on the Sheet, between the answers or on the question's text are
// dropped and the question goes on.
TEST_F(MenuTest, BothDiscardQuestionsDropClicksBesideTheAnswers) {
    struct Case {
        DiscardKind kind;
        int answerCol;  // on row 22, after the stray clicks
        Answer result;
    } cases[] = {
        {DISCARD_BEFORE_QUIT, 62, ANSWER_YES},
        {DISCARD_BEFORE_QUIT, 75, ANSWER_NO},
        {DISCARD_BEFORE_LOAD, 67, ANSWER_YES},
        {DISCARD_BEFORE_LOAD, 70, ANSWER_NO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " answered at " << c.answerCol);
        for (auto [col, row] : {std::pair{40, 10}, {68, 22}, {69, 22}, {20, 22}, {64, 23}, {76, 22}})
            pointer.click(col, row);
        pointer.click(c.answerCol, 22);
        EXPECT_EQ(askdiscard(c.kind), c.result);
        EXPECT_TRUE(host.input.empty()) << "every click was read";
    }
}

TEST_F(MenuTest, TheAnswersLieUnderYesAndNo) {
    std::string yes, no;
    expectnow([&] { yes = reversed22(); });
    typeKeys("\x1c");
    expectnow([&] { no = reversed22(); });
    typeKeys("\r");
    EXPECT_EQ(askdiscard(DISCARD_BEFORE_QUIT), 0);
    EXPECT_EQ(yes, "..RRRRRR..........");  // columns 62..67
    EXPECT_EQ(no, "..........RRRRRR..");   // columns 70..75
}

TEST_F(MenuTest, TheTwoDiscardQuestionsCoverTheItemRow) {
    for (DiscardKind kind : {DISCARD_BEFORE_QUIT, DISCARD_BEFORE_LOAD}) {
        typeKeys("y");
        askdiscard(kind);
        const char *text = kind == DISCARD_BEFORE_QUIT ? MSG_ASK_DISCARD_QUIT : MSG_ASK_DISCARD_LOAD;
        EXPECT_EQ(rowcodes(22, 1, 78), shown(text)) << kind;
    }
}

TEST_F(MenuTest, KeysTypedAheadAreDroppedBeforeTheQuestion) {
    // Two keys, as the chooser's pointer read would take a single one anyway.
    machine.keyboard.enter("NN");
    typeKeys("\r");
    EXPECT_EQ(askdiscard(DISCARD_BEFORE_QUIT), 9);
}

TEST_F(MenuTest, QuitLeavesAtOnceWithoutChangesAndAsksWithThem) {
    struct Case {
        const char *what;
        int modified;
        const char *keys;
        EditorMode result;
    };
    const Case cases[] = {
        {"no changes", 0, "Q", MODE_QUIT},
        {"lower case", 0, "q", MODE_QUIT},
        {"changes, yes", 1, "QY", MODE_QUIT},
        {"changes, no, then leave", 1, "QN\x1b", MODE_LINE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ed.modified = c.modified;
        typeKeys(c.keys);
        EXPECT_EQ(cmdmenu(MODE_LINE), c.result);
        EXPECT_TRUE(host.input.empty());
    }
}

TEST_F(MenuTest, AfterNoTheBarIsDrawnAgain) {
    ed.modified = 1;
    std::string bar;
    expectnow([&] { bar = rowcodes(22, 1, 78); });
    typeKeys("Q");
    expectnow([&] { EXPECT_EQ(rowcodes(22, 1, 78), shown(MSG_ASK_DISCARD_QUIT)); });
    typeKeys("N");
    expectnow([&] { EXPECT_EQ(rowcodes(22, 1, 78), bar); });
    typeKeys("\x1b");
    EXPECT_EQ(cmdmenu(MODE_DOT), MODE_DOT);
}

TEST_F(MenuTest, KeysThatAreNoCommandChangeNothing) {
    // A redraw of the bar would clear the mark on the message row.
    expectnow([] { putcell('x', ed.attrText, 5, 24); });
    typeKeys("X7*z");
    expectnow([&] { EXPECT_EQ(code(5, 24), 'x'); });
    typeKeys("\x1b");
    EXPECT_EQ(cmdmenu(MODE_DOT), MODE_DOT);
}

TEST_F(MenuTest, TheChosenItemStaysSelectedForTheNextCommand) {
    drawline(2, 3, 6, 3, '*', 0x20, ed.attrText, DRAW_COMMIT);  // a run to undo
    typeKeys("\x1c\x1c\x1c\x1c\x1c\r");                         // five steps right: U
    expectnow([] { ed.sheet[(3 + ed.topLineOffset) * ed.sheetWidth + 4] = '#'; });
    typeKeys("\r");
    typeKeys("\x1b");
    EXPECT_EQ(cmdmenu(MODE_DOT), MODE_DOT);
    EXPECT_EQ(ed.sheet[(3 + ed.topLineOffset) * ed.sheetWidth + 4], 0x20);
}

TEST_F(MenuTest, TheZoneKeysAreTheLabelsFirstBytesEveryTime) {
    typeKeys("\x1b");
    cmdmenu(MODE_DOT);
    const char keys[] = "RSMCPUGQ";
    for (int zone = 1; zone <= 8; zone++) EXPECT_EQ(menuZones[zone].key, keys[zone - 1]) << zone;
}

TEST_F(MenuTest, KeysTypedAheadAreDroppedBeforeTheMenu) {
    // Two keys, as the chooser's pointer read would take a single one anyway.
    machine.keyboard.enter("QQ");
    typeKeys("\x1b");
    EXPECT_EQ(cmdmenu(MODE_DOT), MODE_DOT);
}

}  // namespace
