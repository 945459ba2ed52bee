/*
 * Checks how screen cells and input turn into command bytes: the lookup of a cell in a zone table,
 * the wait for a key or click, and the choice among highlighted zones. The tests queue steps on
 * host.input, and these run at the idle points of the blocking call that follows, so a step can
 * also look at the screen or pointer in mid-wait. Input put straight into the machine is already
 * pending when the call starts. Each call returns a key byte and updates the cell or selection
 * passed to it by reference. The fixtures fill the zone tables first, because every lookup depends
 * on them.
 */
#include "editor_fixture.h"

#include "input/pointer.h"
#include "input/zones.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class ZonesTest : public EditorTest {
protected:
    // The tables hold the layout that is current when setzones runs, so a test that changes the
    // width or status row has to call setzones again.
    explicit ZonesTest(MouseKind kind = MouseKind::Present) : EditorTest(withMouse(kind)) {
        setzones();
        mouseinit();
    }

    // One idle point at which the user clicks a cell with a button.
    void click(int col, int row, int button = MouseDriver::LEFT) {
        // The captures are copies because the step runs after click has returned. Move, press and
        // release sit in one step, so a single pass meets all three.
        host.input.push_back([=](Machine &m) {
            m.mouse.moveTo(cellcentrex(col), cellcentrey(row));
            m.mouse.press(button);
            m.mouse.release(button);
        });
    }
    // Queued like a click. Tests that need the pointer in place before the call starts use
    // machine.mouse.moveTo instead.
    void moveTo(int col, int row) {
        host.input.push_back([=](Machine &m) { m.mouse.moveTo(cellcentrex(col), cellcentrey(row)); });
    }
    // col and row go in as the starting cell and come back as the cell the command applies to.
    std::uint8_t command(std::int16_t &col, std::int16_t &row, const HotZone *table = editZones) {
        return getcommand(col, row, table);
    }
};

// The same setup with the mouse absent, so cells are reached with the cursor keys and picked with
// Enter.
class KeyboardZonesTest : public ZonesTest {
protected:
    KeyboardZonesTest() : ZonesTest(MouseKind::Absent) {}
};

// --- setzones and zonekey ---

struct LookupCase {
    const HotZone *table;
    // Names the table in a failure message, where the pointer alone would not tell which one was
    // searched.
    const char *tableName;
    std::int16_t col, row;
    std::uint8_t key;
};

// The cases sit mostly on the edges of zones and in the gaps between them. The status digits fit
// two-cell labels every three columns from 15: '9' would start at 15 + 8 * 3 = 39, so column 40 is
// its last cell and 41 a gap.
TEST_F(ZonesTest, ZonekeyOnTheThreeTables) {
    const LookupCase cases[] = {
        // editZones: the drawing area, the title line and its arrow, the status row.
        {editZones, "edit", 0, 1, KEY_DRAW_AREA},
        {editZones, "edit", 79, 22, KEY_DRAW_AREA},
        {editZones, "edit", 78, 5, KEY_DRAW_AREA},
        {editZones, "edit", 0, 0, 'T'},
        {editZones, "edit", 73, 0, 'T'},
        {editZones, "edit", 74, 0, KEY_NONE},
        {editZones, "edit", 75, 0, KEY_SCROLL_UP},
        {editZones, "edit", 79, 0, KEY_SCROLL_UP},
        {editZones, "edit", 2, 23, 'S'},
        {editZones, "edit", 7, 23, 'S'},
        {editZones, "edit", 10, 23, 'C'},
        {editZones, "edit", 13, 23, 'C'},
        {editZones, "edit", 15, 23, '1'},
        {editZones, "edit", 16, 23, '1'},
        {editZones, "edit", 18, 23, '2'},
        {editZones, "edit", 21, 23, '3'},
        {editZones, "edit", 22, 23, '3'},
        {editZones, "edit", 40, 23, '9'},
        {editZones, "edit", 42, 23, '0'},
        {editZones, "edit", 43, 23, '0'},
        {editZones, "edit", 45, 23, 'N'},
        {editZones, "edit", 48, 23, 'N'},
        {editZones, "edit", 50, 23, 'P'},
        {editZones, "edit", 53, 23, 'P'},
        {editZones, "edit", 63, 23, 'U'},
        {editZones, "edit", 66, 23, 'U'},
        {editZones, "edit", 68, 23, 'Q'},
        {editZones, "edit", 72, 23, 'Q'},
        {editZones, "edit", 75, 23, KEY_SCROLL_DOWN},
        {editZones, "edit", 79, 23, KEY_SCROLL_DOWN},
        // Cells of the status row and below that belong to no zone.
        {editZones, "edit", 0, 23, KEY_NONE},
        {editZones, "edit", 1, 23, KEY_NONE},
        {editZones, "edit", 8, 23, KEY_NONE},
        {editZones, "edit", 9, 23, KEY_NONE},
        {editZones, "edit", 14, 23, KEY_NONE},
        {editZones, "edit", 17, 23, KEY_NONE},
        {editZones, "edit", 41, 23, KEY_NONE},
        {editZones, "edit", 44, 23, KEY_NONE},
        {editZones, "edit", 49, 23, KEY_NONE},
        {editZones, "edit", 54, 23, KEY_NONE},
        {editZones, "edit", 62, 23, KEY_NONE},
        {editZones, "edit", 67, 23, KEY_NONE},
        {editZones, "edit", 73, 23, KEY_NONE},
        {editZones, "edit", 74, 23, KEY_NONE},
        {editZones, "edit", 0, 24, KEY_NONE},
        {editZones, "edit", 79, 24, KEY_NONE},
        {editZones, "edit", 80, 5, KEY_NONE},
        {editZones, "edit", -1, 5, KEY_NONE},
        // menuZones: nine-column labels on row 22.
        {menuZones, "menu", 4, 22, '1'},
        {menuZones, "menu", 12, 22, '1'},
        {menuZones, "menu", 13, 22, '2'},
        {menuZones, "menu", 58, 22, '7'},
        {menuZones, "menu", 66, 22, '7'},
        {menuZones, "menu", 67, 22, 'Q'},
        {menuZones, "menu", 75, 22, 'Q'},
        {menuZones, "menu", 3, 22, KEY_NONE},
        {menuZones, "menu", 76, 22, KEY_NONE},
        {menuZones, "menu", 10, 21, KEY_NONE},
        {menuZones, "menu", 10, 23, KEY_NONE},
        // regionZones: the title row, the Sheet's columns, the two bottom rows.
        {regionZones, "region", 0, 0, KEY_SCROLL_UP},
        {regionZones, "region", 79, 0, KEY_SCROLL_UP},
        {regionZones, "region", 77, 22, KEY_DRAW_AREA},
        {regionZones, "region", 78, 5, KEY_NONE},
        {regionZones, "region", 0, 23, KEY_SCROLL_DOWN},
        {regionZones, "region", 79, 24, KEY_SCROLL_DOWN},
        {regionZones, "region", 10, 25, KEY_NONE},
    };
    // EXPECT rather than ASSERT lets the remaining cells be checked after a mismatch.
    for (const LookupCase &c : cases)
        EXPECT_EQ(zonekey(c.col, c.row, c.table), c.key) << c.tableName << " (" << c.col << ", " << c.row << ")";
}

TEST_F(ZonesTest, SetzonesTakesTheWidthAndStatusRowCurrentAtThatMoment) {
    // The tables were already filled by the fixture, so these values count only once setzones has
    // run again.
    ed.sheetWidth = 40;
    ed.statusRow = 20;
    setzones();
    // A width of 40 covers columns 0 to 39, and the drawing area ends on the row above the status
    // row, here 19.
    EXPECT_EQ(zonekey(39, 19, regionZones), KEY_DRAW_AREA);
    EXPECT_EQ(zonekey(40, 19, regionZones), KEY_NONE);
    EXPECT_EQ(zonekey(39, 20, regionZones), KEY_SCROLL_DOWN);
    EXPECT_EQ(zonekey(79, 19, editZones), KEY_DRAW_AREA) << "the drawing area keeps all 80 columns";
    EXPECT_EQ(zonekey(21, 20, editZones), '3');
    // Row 23 held the digits under the fixture's layout. After the move to row 20 nothing may be
    // left behind there.
    EXPECT_EQ(zonekey(21, 23, editZones), KEY_NONE);
    // The menu labels lie one row above the status row: 22 when that is 23, and 19 now.
    EXPECT_EQ(zonekey(4, 19, menuZones), '1');
}

TEST_F(ZonesTest, ZonekeyTakesTheFirstMatchAndNeverReadsElementZero) {
    const HotZone table[] = {
        {'Z', 0, 0, 79, 24},                                                               // element 0: never a zone
        {'A', 5, 5, 10, 10}, {'B', 0, 0, 79, 24}, {'*', 0, 0, 0, 0}, {'C', 0, 0, 79, 24},  // after the end
    };
    // Cell (7, 7) lies in both 'A' and 'B', and the earlier element wins. Column 11 is past the
    // right edge of 'A', which is 10 and inclusive, so the search goes on to 'B'.
    EXPECT_EQ(zonekey(7, 7, table), 'A');
    EXPECT_EQ(zonekey(11, 7, table), 'B');
    // Element 0 covers the cell but is skipped, and the end mark follows at once, so nothing
    // matches.
    const HotZone empty[] = {{'Z', 0, 0, 79, 24}, {'*', 0, 0, 0, 0}};
    EXPECT_EQ(zonekey(7, 7, empty), KEY_NONE);
}

// --- getcommand ---

TEST_F(ZonesTest, GetcommandTurnsLowerCaseLettersUpperAndReturnsOtherBytesUnchanged) {
    // Each call takes one key. Since getcommand drops keys already buffered at entry, the two must
    // arrive at separate idle points for the second call to see '*'.
    std::int16_t col = 10, row = 10;
    typeKeys("q*");
    EXPECT_EQ(command(col, row), 'Q');
    EXPECT_EQ(command(col, row), '*');
    EXPECT_EQ(col, 10);
    EXPECT_EQ(row, 10);
}

// A left click reports its cell twice, through col and row and through the editor's cursor cell.
TEST_F(ZonesTest, GetcommandLeftClickGivesTheZoneAndRecordsThePointerCell) {
    std::int16_t col = 0, row = 0;
    click(21, 23);
    EXPECT_EQ(command(col, row), '3');
    EXPECT_EQ(col, 21);
    EXPECT_EQ(row, 23);
    EXPECT_EQ(ed.cursorCol, 21);
    EXPECT_EQ(ed.cursorRow, 23);

    // The same cell gives different results by table: column 78 is still drawing area in editZones
    // but lies right of the Sheet's last column, 77, in regionZones.
    click(78, 5);
    EXPECT_EQ(command(col, row), KEY_DRAW_AREA);
    click(78, 5);
    EXPECT_EQ(command(col, row, regionZones), KEY_NONE);
    click(10, 24);
    EXPECT_EQ(command(col, row, regionZones), KEY_SCROLL_DOWN);
}

TEST_F(ZonesTest, GetcommandRightClickGivesEscAndTheCellWithoutRecordingIt) {
    std::int16_t col = 0, row = 0;
    click(30, 12, MouseDriver::RIGHT);
    EXPECT_EQ(command(col, row), KEY_ESC);
    EXPECT_EQ(col, 30);
    EXPECT_EQ(row, 12);
    // (39, 11) is the cursor cell from before the call. It differs from the clicked (30, 12), so a
    // recorded click would show here.
    EXPECT_EQ(ed.cursorCol, 39);
    EXPECT_EQ(ed.cursorRow, 11);
}

// The middle button does not go through the zone table: (21, 23) gives '3' for a left click but
// the picker here.
TEST_F(ZonesTest, GetcommandMiddleClickGivesThePickerAtItsCellAnywhere) {
    struct Case {
        std::int16_t col, row;
        const HotZone *table;
    };
    // The status row and the title row too: the mode decides what a pick
    // there means.
    const Case cases[] = {{30, 12, editZones}, {21, 23, editZones}, {5, 0, editZones}, {30, 12, regionZones}};
    for (const Case &c : cases) {
        // Both start at 0 again for each case, so a cell left over from the previous one cannot
        // pass the check.
        std::int16_t col = 0, row = 0;
        click(c.col, c.row, MouseDriver::MIDDLE);
        EXPECT_EQ(command(col, row, c.table), KEY_PICK);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(ed.cursorCol, 39) << "the pointer cell is not recorded";
    }
}

TEST_F(ZonesTest, GetcommandMiddleAndRightPressInTheSamePassGiveEscLeftAndMiddleThePicker) {
    struct Case {
        int first, second;
        std::uint8_t key;
    };
    const Case cases[] = {{MouseDriver::MIDDLE, MouseDriver::RIGHT, KEY_ESC},
                          {MouseDriver::LEFT, MouseDriver::MIDDLE, KEY_PICK}};
    for (const Case &c : cases) {
        std::int16_t col = 0, row = 0;
        // The two presses are on different cells, which shows whose cell is returned: that of the
        // press that decides the key, (40, 6), and not (21, 5).
        host.input.push_back([c](Machine &m) {
            m.mouse.moveTo(cellcentrex(21), cellcentrey(5));
            m.mouse.press(c.first);
            m.mouse.moveTo(cellcentrex(40), cellcentrey(6));
            m.mouse.press(c.second);
        });
        EXPECT_EQ(command(col, row), c.key);
        EXPECT_EQ(col, 40);
        EXPECT_EQ(row, 6);
        // The queued step leaves both buttons down. They are released here so that the next case,
        // which uses the middle button again, starts with new presses.
        machine.mouse.release(c.first);
        machine.mouse.release(c.second);
    }
}

// The click alone would give '3'. Its cell is taken over, but the byte typed in the same pass
// becomes the result.
TEST_F(ZonesTest, GetcommandKeyInTheSamePassReplacesTheClick) {
    std::int16_t col = 0, row = 0;
    host.input.push_back([](Machine &m) {
        m.mouse.moveTo(cellcentrex(21), cellcentrey(23));
        m.mouse.press(MouseDriver::LEFT);
        m.keyboard.enter('5');
    });
    EXPECT_EQ(command(col, row), '5');
    EXPECT_EQ(col, 21) << "the click still moved the cursor cell";
    EXPECT_EQ(row, 23);
}

// The click sets the cell to (21, 23), the cursor key moves it on to column 22, and the '3' of the
// click is dropped. A cursor key does not end the wait, so the queued 'x' is needed to make the
// call return.
TEST_F(ZonesTest, GetcommandCursorKeyInTheSamePassLosesTheClick) {
    std::int16_t col = 0, row = 0;
    host.input.push_back([](Machine &m) {
        m.mouse.moveTo(cellcentrex(21), cellcentrey(23));
        m.mouse.press(MouseDriver::LEFT);
        m.keyboard.enter(KEY_RIGHT);
    });
    typeKeys("x");
    EXPECT_EQ(command(col, row), 'X');
    EXPECT_EQ(col, 22);
    EXPECT_EQ(row, 23);
    // The pointer follows the cursor cell, so a cursor key also moves the mouse position to the
    // centre of the new cell.
    EXPECT_EQ(machine.mouse.x(), cellcentrex(22));
    EXPECT_EQ(machine.mouse.y(), cellcentrey(23));
}

// The cells part ways here: the left press records (21, 23) in the editor, while the right press
// decides the result and returns its own cell, (40, 5), through col and row.
TEST_F(ZonesTest, GetcommandLeftAndRightPressInTheSamePassGiveEsc) {
    std::int16_t col = 0, row = 0;
    host.input.push_back([](Machine &m) {
        m.mouse.moveTo(cellcentrex(21), cellcentrey(23));
        m.mouse.press(MouseDriver::LEFT);
        m.mouse.moveTo(cellcentrex(40), cellcentrey(5));
        m.mouse.press(MouseDriver::RIGHT);
    });
    EXPECT_EQ(command(col, row), KEY_ESC);
    EXPECT_EQ(col, 40);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(ed.cursorCol, 21) << "the left press recorded its cell";
    EXPECT_EQ(ed.cursorRow, 23);
}

TEST_F(ZonesTest, GetcommandDropsTypeAheadAndStaleClicksAtEntry) {
    // These go directly into the machine and are pending before the call. Only the 'b' queued
    // below arrives during the wait, so it alone may count.
    machine.keyboard.enter('a');
    machine.mouse.moveTo(cellcentrex(21), cellcentrey(23));
    machine.mouse.press(MouseDriver::LEFT);
    machine.mouse.press(MouseDriver::RIGHT);
    machine.mouse.press(MouseDriver::MIDDLE);
    std::int16_t col = 5, row = 5;
    typeKeys("b");
    EXPECT_EQ(command(col, row), 'B');
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 5);
}

TEST_F(ZonesTest, GetcommandShowsThePointerWhileWaitingAndHidesItOnReturn) {
    std::int16_t col = 5, row = 5;
    bool shownWhileWaiting = false;
    // The pointer is shown only during the wait, so it has to be sampled from inside a queued
    // step. Capturing by reference works because the step runs while the locals are still alive.
    host.input.push_back([&](Machine &m) {
        shownWhileWaiting = m.mouse.shown();
        m.keyboard.enter('u');
    });
    EXPECT_EQ(command(col, row), 'U');
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_FALSE(machine.mouse.shown());
    EXPECT_EQ(ed.cursorState, CURSOR_OFF);
}

TEST_F(ZonesTest, GetcommandEnterLooksUpTheCursorCellNotTheMovedPointer) {
    std::int16_t col = 21, row = 23;
    // The pointer moves over the drawing area, but movement alone leaves col and row as they were.
    // Enter therefore looks up (21, 23) and gives '3', not KEY_DRAW_AREA.
    moveTo(50, 5);
    typeKeys("\r");
    EXPECT_EQ(command(col, row), '3');
    EXPECT_EQ(col, 21);
    EXPECT_EQ(row, 23);
}

TEST_F(KeyboardZonesTest, GetcommandEnterOnAStatusDigitGivesTheDigit) {
    std::int16_t col = 21, row = 23;
    typeKeys("\r");
    EXPECT_EQ(command(col, row), '3');
}

// The cell may range over columns 0 to 80 and rows 0 to 25, one past the last of each. No zone
// holds the cells past the edge, so Enter there gives KEY_NONE.
TEST_F(KeyboardZonesTest, GetcommandCursorKeysStopOnePastTheLastColumnAndRow) {
    struct {
        std::int16_t col, row;
        std::uint8_t key;
        std::int16_t colAfter, rowAfter;
        std::uint8_t enterGives;
    } cases[] = {
        {79, 10, KEY_RIGHT, 80, 10, KEY_NONE},   {80, 10, KEY_RIGHT, 80, 10, KEY_NONE},
        {0, 10, KEY_LEFT, 0, 10, KEY_DRAW_AREA}, {5, 24, KEY_DOWN, 5, 25, KEY_NONE},
        {5, 25, KEY_DOWN, 5, 25, KEY_NONE},      {5, 0, KEY_UP, 5, 0, 'T'},
    };
    for (auto c : cases) {
        std::int16_t col = c.col, row = c.row;
        host.input.push_back([key = c.key](Machine &m) { m.keyboard.enter(key); });
        typeKeys("\r");
        EXPECT_EQ(command(col, row), c.enterGives) << int(c.key) << " from " << c.col << "," << c.row;
        EXPECT_EQ(col, c.colAfter) << int(c.key) << " from " << c.col << "," << c.row;
        EXPECT_EQ(row, c.rowAfter) << int(c.key) << " from " << c.col << "," << c.row;
        EXPECT_EQ(ed.cursorCol, c.colAfter);
        EXPECT_EQ(ed.cursorRow, c.rowAfter);
    }
    // The console's cursor sequence counts from 1 and has the row first, padded to two places:
    // column 5, row 25 becomes "26; 6", and column 80, row 10 becomes "11;81".
    EXPECT_NE(host.console.find("\x1b[26; 6H"), std::string::npos);
    EXPECT_NE(host.console.find("\x1b[11;81H"), std::string::npos);
}

// --- choosezone ---

class ChooserTest : public ZonesTest {
protected:
    explicit ChooserTest(MouseKind kind = MouseKind::Present) : ZonesTest(kind) {
        // Works on a copy, so new keys do not touch the shared menu table. The base constructor
        // has already run setzones, so the source is filled.
        std::memcpy(table, menuZones, sizeof table);
        const char keys[] = "RSMCPUGQ";
        // Zones count from 1 and the string from 0, so zone 3 gets keys[2], 'M'. The letters are
        // all different, so a result names its zone.
        for (int i = 1; i <= 8; i++) table[i].key = static_cast<std::uint8_t>(keys[i - 1]);
    }

    // The zones shown reversed, as their keys in table order.
    std::string highlighted(const HotZone *zones) {
        std::string keys;
        // Starts at 1 because element 0 is never a zone, and runs up to the end mark.
        for (int i = 1; zones[i].key != KEY_NONE; i++) {
            bool all = true, any = false;
            for (int x = zones[i].x1; x <= zones[i].x2; x++) {
                // Reading the single row y1 is enough, since the menu's labels are one row high.
                bool reversed = attr(x, zones[i].y1) == ed.attrTextReverse;
                all = all && reversed;
                any = any || reversed;
            }
            EXPECT_EQ(all, any) << "zone " << i << " is highlighted whole or not at all";
            if (all) keys += static_cast<char>(zones[i].key);
        }
        return keys;
    }
    void keys(std::initializer_list<std::uint8_t> bytes) {
        // Each byte gets an idle point of its own, so the chooser handles one key per pass.
        for (std::uint8_t b : bytes) host.input.push_back([b](Machine &m) { m.keyboard.enter(b); });
    }

    // Element 0, which is not used, then zones 1 to 8 and the end mark.
    HotZone table[10];
};

class KeyboardChooserTest : public ChooserTest {
protected:
    KeyboardChooserTest() : ChooserTest(MouseKind::Absent) {}
};

TEST_F(KeyboardChooserTest, CursorKeysWrapAroundTheZones) {
    // The selection is a zone number from 1. Right from the last zone, 8, goes to 1, and the
    // second call starts from the value the first one left.
    std::int16_t sel = 8;
    keys({KEY_RIGHT, KEY_ENTER});
    EXPECT_EQ(choosezone(sel, table), 'R');
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(highlighted(table), "R");

    keys({KEY_LEFT, KEY_ENTER});
    EXPECT_EQ(choosezone(sel, table), 'Q');
    EXPECT_EQ(sel, 8);
    EXPECT_EQ(highlighted(table), "Q");
    // Labels are nine columns wide from column 4, so zone 8 starts at 4 + 7 * 9 = 67.
    EXPECT_EQ(ed.cursorCol, 67) << "the cursor goes to the zone's first cell";
    EXPECT_EQ(ed.cursorRow, 22);
}

TEST_F(KeyboardChooserTest, AFourZoneTableWrapsAfterItsFourthZone) {
    const char labels[] = "YTSQ****";
    // Turning the keys of zones 5 to 8 into end marks shortens the table to four zones, so Left
    // from zone 1 has to land on 4 and not on 8.
    for (int i = 1; i <= 8; i++) table[i].key = static_cast<std::uint8_t>(labels[i - 1]);
    std::int16_t sel = 1;
    keys({KEY_LEFT, KEY_ENTER});
    EXPECT_EQ(choosezone(sel, table), 'Q');
    EXPECT_EQ(sel, 4);
    // Esc does not undo the move made before it: the selection stays at 1, where Right had wrapped
    // to.
    keys({KEY_RIGHT, KEY_ESC});
    EXPECT_EQ(choosezone(sel, table), KEY_ESC);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(highlighted(table), "Y");
}

TEST_F(KeyboardChooserTest, OtherKeysReturnUpperCasedWithTheSelectionKept) {
    std::int16_t sel = 3;
    keys({KEY_UP});
    EXPECT_EQ(choosezone(sel, table), KEY_UP);
    EXPECT_EQ(sel, 3);
    // 'R' is the key of zone 1, yet typing it only returns the byte. Selection and highlight stay
    // on zone 3.
    keys({'r'});
    EXPECT_EQ(choosezone(sel, table), 'R');
    EXPECT_EQ(sel, 3);
    EXPECT_EQ(highlighted(table), "M");
}

TEST_F(KeyboardChooserTest, WithoutAMouseTheConsoleCursorIsHidden) {
    // Starts from a different state, so that CURSOR_OFF at the end must come from the call.
    ed.cursorState = CURSOR_POINTER;
    std::int16_t sel = 2;
    bool hiddenWhileWaiting = false;
    host.input.push_back([&](Machine &m) {
        hiddenWhileWaiting = !m.console.cursorShown();
        m.keyboard.enter(KEY_ENTER);
    });
    EXPECT_EQ(choosezone(sel, table), 'S');
    EXPECT_TRUE(hiddenWhileWaiting);
    EXPECT_EQ(ed.cursorState, CURSOR_OFF);
}

TEST_F(ChooserTest, HoverMovesTheHighlightAndAClickAcceptsIt) {
    machine.mouse.moveTo(cellcentrex(40), cellcentrey(10));
    std::int16_t sel = 1;
    // Zone 3 spans columns 22 to 30. The highlight is read one step later, once the chooser has
    // handled the move.
    moveTo(25, 22);  // onto zone 3
    std::string whileHovering;
    host.input.push_back([&](Machine &m) {
        whileHovering = highlighted(table);
        m.mouse.moveTo(cellcentrex(40), cellcentrey(10));  // off every zone: the highlight stays
    });
    // This press happens off every zone and still accepts zone 3, because by default a left click
    // takes whatever is highlighted.
    host.input.push_back([&](Machine &m) {
        whileHovering += ",";
        whileHovering += highlighted(table);
        m.mouse.press(MouseDriver::LEFT);
    });
    EXPECT_EQ(choosezone(sel, table), 'M');
    EXPECT_EQ(whileHovering, "M,M");
    EXPECT_EQ(sel, 3);
    EXPECT_EQ(highlighted(table), "M");
    EXPECT_TRUE(machine.mouse.shown()) << "the pointer stays as shown";
}

TEST_F(ChooserTest, AClickOnTheStartingCellAcceptsTheZoneHighlightedBefore) {
    // Zone 6 spans columns 49 to 57. The pointer rests there from the start without moving, so
    // there is no hover and the highlight stays on zone 2.
    machine.mouse.moveTo(cellcentrex(50), cellcentrey(22));  // on zone 6
    std::int16_t sel = 2;
    host.input.push_back([](Machine &m) { m.mouse.press(MouseDriver::LEFT); });
    EXPECT_EQ(choosezone(sel, table), 'S');
    EXPECT_EQ(sel, 2);
    EXPECT_EQ(highlighted(table), "S");
}

TEST_F(ChooserTest, ARightClickCancels) {
    std::int16_t sel = 4;
    // Column 25 is in zone 3, so the move that comes with the click takes the selection from 4 to
    // 3 before the cancel.
    click(25, 22, MouseDriver::RIGHT);
    EXPECT_EQ(choosezone(sel, table), KEY_ESC);
    EXPECT_EQ(sel, 3) << "the hover of the same pass still moved the highlight";
}

// Unlike getcommand, where a key in the same pass replaces the click, the chooser lets the click
// win and leaves the key in the buffer for the next reader.
TEST_F(ChooserTest, AKeyWaitsWhileAClickIsCounted) {
    machine.mouse.moveTo(cellcentrex(40), cellcentrey(10));
    std::int16_t sel = 5;
    host.input.push_back([](Machine &m) {
        m.mouse.press(MouseDriver::LEFT);
        m.keyboard.enter('x');
    });
    EXPECT_EQ(choosezone(sel, table), 'P');
    EXPECT_EQ(machine.keyboard.buffered(), 1u);
}

// With clicks taken only on a zone, a click off every zone is dropped, and a
// click on a zone takes that zone, also on the cell where the pointer rested
// when the choice began; the keys work as before.
TEST_F(ChooserTest, ClicksOnlyOnAZoneTakeThatZone) {
    struct Case {
        const char *name;
        int startCol;  // the pointer's cell on row 22 at the start
        // Cells as column and row, clicked in this order. (2, 22) and (77, 22) lie on the labels'
        // row but outside their columns, 4 to 75.
        std::vector<std::pair<int, int>> clicks;
        std::uint8_t finalKey;  // typed after the clicks, 0 for none
        std::uint8_t result;
        std::int16_t selection;
    } cases[] = {
        {"a click off every zone, then Enter", 40, {{40, 10}, {2, 22}, {77, 22}}, KEY_ENTER, 'S', 2},
        {"a click on a zone", 40, {{25, 22}}, 0, 'M', 3},
        {"a click on the starting cell over another zone", 50, {{50, 22}}, 0, 'U', 6},
        {"a click beside, then on a zone", 40, {{40, 5}, {70, 22}}, 0, 'Q', 8},
        {"a click off every zone, then a typed key", 40, {{40, 23}}, 'y', 'Y', 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Placed directly, before the call, because the cell where the pointer rests at entry is
        // part of what the case tests.
        machine.mouse.moveTo(cellcentrex(c.startCol), cellcentrey(22));
        std::int16_t sel = 2;
        for (auto [col, row] : c.clicks) click(col, row);
        if (c.finalKey != 0) keys({c.finalKey});
        // With this mode the click on column 50 gives 'U', its own zone 6. In the default mode the
        // same click accepts the zone highlighted before it.
        EXPECT_EQ(choosezone(sel, table, CLICKS_ON_ZONE), c.result);
        EXPECT_EQ(sel, c.selection);
        // Steps still queued would mean that the call returned early, for example on a click it
        // should have dropped, and they would spill into the next case.
        EXPECT_TRUE(host.input.empty()) << "no input left over";
    }
}

}  // namespace
