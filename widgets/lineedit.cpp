#include "widgets/lineedit.h"

#include <algorithm>
#include <cstring>

#include "input/pointer.h"
#include "input/zones.h"
#include "platform/pc98.h"
#include "screen/cells.h"

namespace {

// The line editor's own key bytes besides Enter, Esc and the cursor keys; INS
// and DEL send theirs once the editor has taken the keys over.
enum : std::uint8_t {
    LINE_DEL = 0x07,
    LINE_BACKSPACE = 0x08,
    LINE_INS = 0x16,
    LINE_EMPTY = 0x1A,
};

// One call's editing state.
struct LineField {
    char *text;
    std::int16_t column, row, length;
    char *const *history;
    int pos = 0;
    int len = 0;
    bool insert = true;
    int entry = -1;  // -1 the line being edited, 0 the newest entry .. 9 the oldest
    ByteClass classes[LINE_CLASSES] = {};

    // Only bytes of the text have a class, and only the first LINE_CLASSES.
    bool classat(int i, ByteClass c) const { return i >= 0 && i < len && i < LINE_CLASSES && classes[i] == c; }
    bool trailat(int i) const { return classat(i, BYTE_TRAIL); }
    bool singleat(int i) const { return classat(i, BYTE_SINGLE); }
    void reclass() { byteclasses(text, classes, length); }
};

void echo(char byte) { dos_directconsole(static_cast<std::uint8_t>(byte)); }

void cursorto(const LineField &f, int p) { consolegoto(f.column + p, f.row); }

// An offered text may be longer than the field; emptying takes all of it.
void emptytext(LineField &f) { zerofill(f.text, std::max<int>(f.length, f.len)); }

// The field blanked and the text emptied, the cursor at its start.
void blankfield(LineField &f) {
    emptytext(f);
    cursorto(f, 0);
    dispspace(f.length);
    f.pos = f.len = 0;
}

void showtext(LineField &f) {
    f.len = f.pos = static_cast<int>(std::strlen(f.text));
    cursorto(f, 0);
    dispstr(f.text);
}

// A history entry into the field, cut to what the field holds: an entry may be
// longer than the caller's buffer.
void recall(LineField &f, const char *entry) {
    const int fits = wholecharacters(entry, f.length - 1);
    std::memcpy(f.text, entry, fits);
    f.text[fits] = '\0';
    showtext(f);
}

void left(LineField &f) {
    f.pos--;
    if (f.pos >= 0 && f.trailat(f.pos)) f.pos--;
    if (f.pos < 0) f.pos = 0;
}

void right(LineField &f) {
    f.pos++;
    if (f.trailat(f.pos)) f.pos++;
    if (f.pos > f.len) f.pos = f.len;
    if (f.pos > f.length - 1) f.pos = f.length - 1;
    // A field too narrow for any byte (a Sheet narrower than the prompt)
    // keeps the cursor at the text's start.
    if (f.pos < 0) f.pos = 0;
}

void deleteatcursor(LineField &f) {
    if (f.pos >= f.len) return;
    int gone = f.trailat(f.pos + 1) ? 2 : 1;
    for (int i = 0; i < gone; i++) delbyte(f.text, f.pos);
    f.len -= gone;
    dispstr(f.text + f.pos);
    dispspace(gone);
}

void deletebefore(LineField &f) {
    if (f.pos <= 0) return;
    int gone = f.trailat(f.pos - 1) ? 2 : 1;
    f.pos -= gone;
    for (int i = 0; i < gone; i++) delbyte(f.text, f.pos);
    f.len -= gone;
    cursorto(f, f.pos);
    dispstr(f.text + f.pos);
    dispspace(gone);
}

void older(LineField &f) {
    f.entry++;
    if (f.entry >= HISTORY_ENTRIES || f.history[f.entry][0] == '\0') {
        ringbell();
        f.entry--;
        return;
    }
    blankfield(f);
    recall(f, f.history[f.entry]);
    // The cursor stays at the end of the recalled line, where typing goes on.
}

void newer(LineField &f) {
    f.entry--;
    if (f.entry < -1) {
        f.entry = -1;
        ringbell();
        return;
    }
    blankfield(f);
    if (f.entry >= 0) recall(f, f.history[f.entry]);
}

// b1 has been read; the second byte of the character is the next key byte.
void typedouble(LineField &f, char b1) {
    auto refuse = [] {
        ringbell();
        dos_rawkey();
    };
    if (f.pos >= f.length - 2) {
        refuse();
    } else if (f.pos == f.len) {
        f.text[f.pos] = b1;
        f.text[f.pos + 1] = static_cast<char>(dos_rawkey());
        echo(f.text[f.pos]);
        echo(f.text[f.pos + 1]);
        f.len += 2;
        f.pos += 2;
    } else if (f.insert) {
        if (f.len >= f.length - 2) return refuse();
        insbyte(f.text, b1, f.pos);
        insbyte(f.text, static_cast<char>(dos_rawkey()), f.pos + 1);
        dispstr(f.text + f.pos);
        f.pos += 2;
        f.len += 2;
    } else if (f.singleat(f.pos)) {
        if (f.len >= f.length - 1) return refuse();
        f.text[f.pos] = b1;
        insbyte(f.text, static_cast<char>(dos_rawkey()), f.pos + 1);
        dispstr(f.text + f.pos);
        f.pos += 2;
        f.len += 1;
    } else {
        f.text[f.pos] = b1;
        f.text[f.pos + 1] = static_cast<char>(dos_rawkey());
        echo(f.text[f.pos]);
        echo(f.text[f.pos + 1]);
        f.pos += 2;
    }
}

void typesingle(LineField &f, char b) {
    if (f.pos >= f.length - 1) {
        ringbell();
    } else if (f.pos == f.len) {
        f.text[f.pos] = b;
        echo(b);
        f.len++;
        f.pos++;
    } else if (f.insert) {
        if (f.len >= f.length - 1) return ringbell();
        insbyte(f.text, b, f.pos);
        dispstr(f.text + f.pos);
        f.len++;
        f.pos++;
    } else if (f.singleat(f.pos)) {
        f.text[f.pos] = b;
        echo(b);
        f.pos++;
    } else {
        // Over the lead byte of a pair: the whole character goes, the text
        // shortens by one and the freed cell at its end is blanked.
        f.text[f.pos] = b;
        delbyte(f.text, f.pos + 1);
        dispstr(f.text + f.pos);
        cursorto(f, f.len - 1);
        dispspace(1);
        f.pos++;
        f.len--;
    }
}

// False when the key ends the line.
bool editkey(LineField &f, std::uint8_t key) {
    switch (key) {
    case KEY_ENTER: return false;
    case KEY_ESC:
        emptytext(f);
        f.len = 0;
        return false;
    case KEY_LEFT: left(f); break;
    case KEY_RIGHT: right(f); break;
    case LINE_INS: f.insert = !f.insert; break;
    case LINE_DEL: deleteatcursor(f); break;
    case LINE_BACKSPACE: deletebefore(f); break;
    case LINE_EMPTY: blankfield(f); break;
    case KEY_UP: older(f); break;
    case KEY_DOWN: newer(f); break;
    default:
        if (kanjitype(key, BYTE_SINGLE) == BYTE_LEAD)
            typedouble(f, static_cast<char>(key));
        else if (key >= 0x20)
            typesingle(f, static_cast<char>(key));
        else
            ringbell();
    }
    f.reclass();
    cursorto(f, f.pos);
    return true;
}

}  // namespace

std::int16_t lineedit(char *text, std::int16_t column, std::int16_t row, std::int16_t length,
                      char *const history[HISTORY_ENTRIES]) {
    LineField f{text, column, row, length, history};
    // An offered text longer than the field stays whole: it can be entered as
    // it is, or shortened, but nothing more fits.
    showtext(f);
    cursorto(f, f.pos);
    dispcursor(CURSOR_TEXT);
    f.reclass();
    while (editkey(f, dos_rawkey())) {}
    if (f.len > 0) pushhistory(text, history);
    return static_cast<std::int16_t>(f.len);
}

void pushhistory(const char *s, char *const history[HISTORY_ENTRIES]) {
    for (int entry = HISTORY_ENTRIES - 1; entry > 0; entry--)
        std::memcpy(history[entry], history[entry - 1], HISTORY_BYTES);
    const int fits = wholecharacters(s, HISTORY_BYTES - 1);
    zerofill(history[0], HISTORY_BYTES);
    std::memcpy(history[0], s, fits);
}

void insbyte(char *s, char byte, int i) {
    const int len = static_cast<int>(std::strlen(s));
    if (i < 0 || i > len) return;
    std::memmove(s + i + 1, s + i, len - i + 1);
    s[i] = byte;
}

void delbyte(char *s, int i) {
    const int len = static_cast<int>(std::strlen(s));
    if (i < 0 || i >= len) return;
    std::memmove(s + i, s + i + 1, len - i);
}

void zerofill(void *buffer, int n) {
    if (n > 0) std::memset(buffer, 0, n);
}

void byteclasses(const char *text, ByteClass classes[LINE_CLASSES], int length) {
    for (int i = 0; i < length && i < LINE_CLASSES; i++) classes[i] = BYTE_SINGLE;
    ByteClass previous = BYTE_SINGLE;
    for (int i = 0; i < LINE_CLASSES && text[i] != '\0'; i++) {
        previous = kanjitype(static_cast<std::uint8_t>(text[i]), previous);
        classes[i] = previous;
    }
}

int wholecharacters(const char *s, int room) {
    int fits = 0;
    ByteClass previous = BYTE_SINGLE;
    for (int i = 0; s[i] != '\0' && i < room; i++) {
        previous = kanjitype(static_cast<std::uint8_t>(s[i]), previous);
        if (previous != BYTE_LEAD) fits = i + 1;
    }
    return fits;
}
