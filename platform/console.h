// The PC-9801 console as MS-DOS drives it: bytes written to standard output or
// through INT 21h function 06h land at the console cursor in the colour of the
// last colour escape; a handful of escape sequences move the cursor, pick the
// colour, clear the screen and show or hide the cursor.
//
// Rules of this emulation:
// - A Shift-JIS pair (lead 81h..9Fh or E0h..FCh, second byte 40h..7Eh or
//   80h..FCh) fills two cells in the layout putkanji writes. A pair whose lead
//   would fall in column 79 is moved whole to the start of the next row, as the
//   PC-9801 console never splits a character over two rows.
// - After column 79 the cursor moves to column 0 of the next row; LF moves down
//   a row and scrolls the screen up below row 24; CR returns to column 0; BEL
//   rings the bell; every other control byte shows as its glyph in one cell.
// - Escapes: ESC[r;cH (numbers may be space-padded, a row past 25 means 25, a
//   column past 80 means 80, i.e. the last column; 0 or a missing number means
//   1), ESC[3nm colour n, ESC[4nm colour n in reverse, ESC[m / ESC[0m white,
//   ESC[2J clear with the current attribute and home, ESC[>5h / ESC[>5l hide /
//   show the cursor, ESC[>1h / ESC[>1l / ESC[>3l set flags only. Anything else
//   that starts with ESC is dropped without harm, up to its final byte (and
//   parameters longer than 16 bytes with it).
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/textscreen.h"

class Console {
public:
    explicit Console(TextScreen &screen);

    // One byte as the console receives it (no text-mode translation here).
    void write(std::uint8_t byte);
    void write(std::string_view bytes);

    // Start state: cursor at (0, 0), shown, colour white, flags clear.
    void reset();

    int cursorCol() const { return col_; }
    int cursorRow() const { return row_; }
    bool cursorShown() const { return cursorShown_; }
    std::uint8_t attribute() const { return attr_; }
    bool functionKeyLineHidden() const { return fkeyLineHidden_; }  // ESC[>1h
    bool flag3Cleared() const { return flag3Cleared_; }             // ESC[>3l

    // Called for BEL; the host decides how to ring.
    std::function<void()> onBell;

private:
    void putGlyph(std::uint8_t byte);
    void putPair(std::uint8_t lead, std::uint8_t trail);
    void advance(int cells);
    void lineFeed();
    void scrollUp();
    void escape(std::uint8_t byte);
    void finishCsi(std::uint8_t final);
    // CUP - Cursor Position
    void CUP();
    // SGR - colour and reverse colour
    void SGR();
    // ED - clear the screen
    void ED();
    // The PC-9801 private modes after ESC[>
    void privateMode(bool set);

    TextScreen &screen_;
    int col_ = 0, row_ = 0;
    bool cursorShown_ = true;
    std::uint8_t attr_ = TextScreen::POWER_ON_ATTR;
    bool fkeyLineHidden_ = false;
    bool flag3Cleared_ = false;

    enum class EscState { None, Esc, Csi };
    EscState esc_ = EscState::None;
    bool escPrivate_ = false;
    char escParams_[16] = {};
    int escLen_ = 0;
    int pendingLead_ = -1;
};
