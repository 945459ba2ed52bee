/*
 * Turns a stream of bytes into character codes and attributes in a TextScreen that it holds by
 * reference. Each byte goes first to an unfinished escape, then to a waiting lead byte, and only
 * then counts as a control code or a character. That progress is kept in members, so a sequence or
 * a pair may be split over several writes. Drawing ends in advance, which wraps and may scroll, so
 * the cursor is on the screen again after each byte.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/charset.h"

namespace {

constexpr std::uint8_t BEL = 0x07, LF = 0x0A, CR = 0x0D, ESC = 0x1B;

// The numbers of an escape as the editor formats them ("%2d" pads with
// spaces): fields split by ';', spaces around the digits ignored, an empty
// field read as 0. nullopt for a space between digits or too many fields.
struct EscNumbers {
    static constexpr int MAX = 4;
    int value[MAX] = {};
    int count = 0;
};

// Expects only digits, ';' and spaces, which is all that escape stores. " 5;12" gives 5 and 12, an
// empty text gives one field of 0, and "1 2" fails.
std::optional<EscNumbers> parsenumbers(const char *text, int len) {
    EscNumbers numbers;
    numbers.count = 1;
    bool digits = false, ended = false;
    for (int i = 0; i < len; ++i) {
        char c = text[i];
        int &field = numbers.value[numbers.count - 1];
        if (c == ';') {
            if (numbers.count == EscNumbers::MAX) return std::nullopt;
            ++numbers.count;
            digits = ended = false;
        } else if (c == ' ') {
            // Only a space after a digit closes the field; leading padding leaves it open.
            ended = digits;
        } else {
            if (ended) return std::nullopt;
            digits = true;
            // The cap keeps a long run of digits from overflowing int.
            field = std::min(field * 10 + (c - '0'), 9999);
        }
    }
    return numbers;
}

}  // namespace

Console::Console(TextScreen &screen) : screen_(screen) { reset(); }

// The screen's cells and onBell stay as they are; a half-received escape or pair is forgotten.
void Console::reset() {
    col_ = row_ = 0;
    cursorShown_ = true;
    attr_ = TextScreen::POWER_ON_ATTR;
    fkeyLineHidden_ = flag3Cleared_ = false;
    esc_ = EscState::None;
    escPrivate_ = false;
    escLen_ = 0;
    pendingLead_ = -1;
}

void Console::write(std::string_view bytes) {
    for (char c : bytes) write(static_cast<std::uint8_t>(c));
}

void Console::write(std::uint8_t byte) {
    // An ESC inside an escape is let through to the switch below, which starts a new sequence.
    if (esc_ != EscState::None && byte != ESC) {
        escape(byte);
        return;
    }
    // A lead byte waits for the next byte, which may come in a later write
    // (function 06h sends a pair as two calls).
    if (pendingLead_ >= 0) {
        auto lead = static_cast<std::uint8_t>(pendingLead_);
        pendingLead_ = -1;
        if (charset::issjistrail(byte)) {
            putPair(lead, byte);
            return;
        }
        // The lead had no partner, so it takes one cell, and the current byte is then handled
        // afresh: 81h 0Dh draws a glyph, then returns the carriage.
        putGlyph(lead);
    }
    switch (byte) {
    case ESC:
        esc_ = EscState::Esc;
        escPrivate_ = false;
        escLen_ = 0;
        return;
    case CR: col_ = 0; return;
    case LF: lineFeed(); return;
    case BEL:
        if (onBell) onBell();
        return;
    default: break;
    }
    if (charset::issjislead(byte))
        pendingLead_ = byte;
    else
        putGlyph(byte);
}

void Console::putGlyph(std::uint8_t byte) {
    int at = TextScreen::offset(col_, row_);
    screen_.codes[at] = byte;
    screen_.codes[at + 1] = 0x00;
    screen_.attrs[at] = attr_;
    advance(1);
}

void Console::putPair(std::uint8_t lead, std::uint8_t trail) {
    // Without this the right half would land in the next row's first cell or, on row 24, beyond
    // the last row.
    if (col_ == TextScreen::COLS - 1) {
        col_ = 0;
        lineFeed();
    }
    // For example 88h 9Fh is JIS 3021h: row byte 10h, cell byte 21h, and A1h in the right half.
    std::uint16_t jis = charset::sjistojis(lead, trail);
    auto row = static_cast<std::uint8_t>((jis >> 8) - 0x20);
    auto cell = static_cast<std::uint8_t>(jis & 0xFF);
    int at = TextScreen::offset(col_, row_);
    screen_.codes[at] = row;
    screen_.codes[at + 1] = cell;
    screen_.codes[at + 2] = row;
    screen_.codes[at + 3] = static_cast<std::uint8_t>(cell + 0x80);
    screen_.attrs[at] = attr_;
    screen_.attrs[at + 2] = attr_;
    advance(2);
}

// The wrap comes at once, not with the next character, so filling the last cell of row 24 already
// scrolls.
void Console::advance(int cells) {
    col_ += cells;
    if (col_ >= TextScreen::COLS) {
        col_ = 0;
        lineFeed();
    }
}

void Console::lineFeed() {
    if (row_ < TextScreen::ROWS - 1)
        ++row_;
    else
        scrollUp();
}

void Console::scrollUp() {
    constexpr int ROW_BYTES = TextScreen::COLS * 2;
    constexpr int MOVED = TextScreen::PLANE_BYTES - ROW_BYTES;
    // Source and destination overlap, hence memmove. Codes and attributes must move together or
    // the colours would part from their text.
    std::memmove(screen_.codes, screen_.codes + ROW_BYTES, MOVED);
    std::memmove(screen_.attrs, screen_.attrs + ROW_BYTES, MOVED);
    for (int at = MOVED; at < TextScreen::PLANE_BYTES; at += 2) {
        screen_.codes[at] = 0x20;
        screen_.codes[at + 1] = 0x00;
        screen_.attrs[at] = attr_;
    }
}

void Console::escape(std::uint8_t byte) {
    if (esc_ == EscState::Esc) {
        // Any byte but '[' ends the escape here and is swallowed.
        esc_ = byte == '[' ? EscState::Csi : EscState::None;
        return;
    }
    // A length one past the buffer marks a sequence that is only skipped to
    // its final byte: too long, or with a byte out of place.
    constexpr int CAP = sizeof escParams_;
    constexpr int BROKEN = CAP + 1;
    // '>' counts only as the first parameter byte; later it falls to the branch that marks the
    // sequence broken.
    if (byte == '>' && escLen_ == 0 && !escPrivate_) {
        escPrivate_ = true;
    } else if ((byte >= '0' && byte <= '9') || byte == ';' || byte == ' ') {
        // The sixteenth byte still fits; the seventeenth is not stored and brings the length to
        // BROKEN, where it stays.
        if (escLen_ < CAP) escParams_[escLen_] = static_cast<char>(byte);
        escLen_ = std::min(escLen_ + 1, BROKEN);
    } else if (byte >= 0x20 && byte <= 0x3F) {
        escLen_ = BROKEN;
    } else {
        // A final byte ends the sequence; any other byte ends it too and is
        // dropped with it.
        esc_ = EscState::None;
        if (byte >= 0x40 && byte <= 0x7E && escLen_ != BROKEN) finishCsi(byte);
    }
}

// The length is at most 16 here, so the handlers read inside escParams_. After '>' the plain
// commands are not tried: ESC[>2J clears nothing.
void Console::finishCsi(std::uint8_t final) {
    if (escPrivate_) {
        if (final == 'h' || final == 'l') privateMode(final == 'h');
        return;
    }
    switch (final) {
    case 'H': CUP(); break;
    case 'm': SGR(); break;
    case 'J': ED(); break;
    default: break;
    }
}

void Console::CUP() {
    auto numbers = parsenumbers(escParams_, escLen_);
    if (!numbers || numbers->count > 2) return;
    // 0 or a missing number means 1; past the edge means the last row or column.
    int row = std::max(numbers->value[0], 1);
    int col = numbers->count > 1 ? std::max(numbers->value[1], 1) : 1;
    // The cursor counts from 0, so "12;40" gives row 11, column 39, and "99;200" gives row 24,
    // column 79.
    row_ = std::min(row, TextScreen::ROWS) - 1;
    col_ = std::min(col, TextScreen::COLS) - 1;
}

void Console::SGR() {
    auto numbers = parsenumbers(escParams_, escLen_);
    if (!numbers) return;
    // Each recognised number replaces the whole attribute, so the last one wins: "31;42" ends as
    // colour 2 in reverse, and "31;" as the power-on attribute, its empty field being 0.
    for (int i = 0; i < numbers->count; ++i) {
        int n = numbers->value[i];
        if (n == 0)
            attr_ = TextScreen::POWER_ON_ATTR;
        else if (n >= 30 && n <= 37)
            attr_ = colourattr(n - 30);
        else if (n >= 40 && n <= 47)
            attr_ = colourattr(n - 40) | ATTR_REVERSE;
    }
}

void Console::ED() {
    auto numbers = parsenumbers(escParams_, escLen_);
    // Only an explicit 2 clears; ESC[J reads as 0 and does nothing.
    if (!numbers || numbers->count != 1 || numbers->value[0] != 2) return;
    for (int at = 0; at < TextScreen::PLANE_BYTES; at += 2) {
        screen_.codes[at] = 0x20;
        screen_.codes[at + 1] = 0x00;
        screen_.attrs[at] = attr_;
    }
    col_ = row_ = 0;
}

void Console::privateMode(bool set) {
    auto numbers = parsenumbers(escParams_, escLen_);
    if (!numbers || numbers->count != 1) return;
    switch (numbers->value[0]) {
    // The sense is inverted: 'h' hides the cursor and 'l' shows it.
    case 5: cursorShown_ = !set; break;
    case 1: fkeyLineHidden_ = set; break;
    case 3:
        // This flag latches: ESC[>3h does not undo it, only reset does.
        if (!set) flag3Cleared_ = true;
        break;
    default: break;
    }
}
