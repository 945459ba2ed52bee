#include "menu/files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/state.h"
#include "input/pointer.h"
#include "input/zones.h"
#include "menu/backupname.h"
#include "menu/confirm.h"
#include "widgets/lineedit.h"
#include "widgets/report.h"
#include "platform/pc98.h"
#include "screen/cells.h"
#include "screen/frame.h"
#include "sheet/sheet.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetmodel.h"
#include "sheet/undo.h"

namespace {

// The file-name prompts' buffer; the field (sheetWidth - 21) is smaller.
constexpr int NAME_BUFFER_BYTES = 70;
// One read of the loader takes at most 255 bytes.
constexpr int LINE_BUFFER_BYTES = 256;
constexpr int NAME_COLUMN = 19;
constexpr int OFFERED_NAME_BYTES = std::min(NAME_BUFFER_BYTES - 1, TextScreen::COLS - NAME_COLUMN);
constexpr int MESSAGE_PAUSE = 20;
constexpr int TOO_BIG_PAUSE = 30;
// The row of a load's failure and of a file too big, above the prompt row.
constexpr int LOAD_MESSAGE_ROW = 20;

std::int16_t promptrow() { return static_cast<std::int16_t>(ed.statusRow - 1); }

// What a load found: a failure and a file too big on `row`, anything else on
// the message row. The pauses, when `paused`, give time to read a message
// that a redraw takes back; they may be cut short by an end of the program,
// after the file is closed and the Sheet whole.
void loadmessage(LoadOutcome outcome, int row, bool paused) {
    const int pause = paused ? TOO_BIG_PAUSE : 0;
    switch (outcome) {
    case LOAD_FAILED: redmessage(row, MSG_LOAD_FAILED, paused ? MESSAGE_PAUSE : 0); break;
    case LOAD_TOO_BIG: redmessage(row, MSG_LOAD_TOO_BIG, pause); break;
    case LOAD_CUT_SHORT: redmessage(TextScreen::ROWS, MSG_LOAD_CUT_SHORT, pause); break;
    case LOAD_WHOLE:
        if (ed.loadUnconverted > 0)
            unconvertedmessage(MSG_LOAD_UNCONVERTED, static_cast<std::size_t>(ed.loadUnconverted), pause);
        else if (ed.loadLooksUtf8 == 1)
            redmessage(TextScreen::ROWS, MSG_LOAD_LOOKS_UTF8, pause);
        break;
    }
}

void showprompt(const char *label) {
    dispcursor(CURSOR_OFF);
    consolegoto(1, promptrow());
    conprintf("%s", label);
    dispcursor(CURSOR_TEXT);
}

// A file name read at the prompt into `name` (NAME_BUFFER_BYTES), offering
// `offered`; 0 when the user gave none.
int readname(const char *label, char *name, const char *offered) {
    showprompt(label);
    zerofill(name, NAME_BUFFER_BYTES);
    // A longer name (from the command line) is cut at a whole character to
    // what the buffer holds and the row shows from the field on; the field
    // shows what is kept before it is taken.
    std::memcpy(name, offered, wholecharacters(offered, OFFERED_NAME_BYTES));
    return lineedit(name, NAME_COLUMN, promptrow(), static_cast<std::int16_t>(ed.sheetWidth - 21), ed.fileHistory);
}

void takefilename(const char *name) {
    std::memset(ed.fileName, 0, FILENAME_BYTES);
    std::memcpy(ed.fileName, name, wholecharacters(name, FILENAME_BYTES - 1));
    disptitlename();
}

// Every used line, each followed by a line end; false when any write or the
// close failed, in which case the machine kept the old file as it was.
// `unconverted`: the characters a UTF-8 file could not hold.
bool writesheet(DosFile *file, std::size_t &unconverted) {
    bool written = true;
    for (int line = 0; line < ed.sheetUsedLines && written; line++) {
        written = dos_write(sheetfileline(line), ed.sheetWidth, file) == static_cast<std::size_t>(ed.sheetWidth) &&
                  dos_write("\n", 1, file) == 1;
    }
    unconverted = dos_unconverted(file);
    return dos_close(file) == 0 && written;
}

// The bytes dos_gets put into `buf`, read back from where its terminating NUL
// lies: the buffer was filled with non-zero bytes first, so a NUL of the
// file's own text comes before it.
int piecelength(const char *buf) {
    int end = LINE_BUFFER_BYTES - 1;
    while (end > 0 && buf[end] != '\0') end--;
    return end;
}

}  // namespace

void cmdsave() {
    char name[NAME_BUFFER_BYTES];
    if (readname(MSG_SAVE_PROMPT, name, ed.fileHistory[0]) > 0) {
        const ReplaceAnswer answer = askreplace(name);
        if (answer == REPLACE_BACKUP_FAILED) {
            redmessage(promptrow(), MSG_SAVE_FAILED, MESSAGE_PAUSE);
        } else if (answer != REPLACE_CANCEL) {
            // With B the old file takes its backup name only once the new one
            // is complete, so a failed save leaves both as they were.
            char backup[FILENAME_BYTES];
            const bool backedup = answer == REPLACE_BACKED_UP && backupname(name, backup, FILENAME_BYTES) == 0;
            DosFile *file = dos_open(name, DosOpen::Write, savetextform(), backedup ? backup : nullptr);
            std::size_t unconverted = 0;
            if (!file || !writesheet(file, unconverted)) {
                redmessage(promptrow(), MSG_SAVE_FAILED, MESSAGE_PAUSE);
            } else if (ed.sheetUsedLines > 0) {
                // An empty Sheet leaves an empty file, with no word and no
                // change of name or state.
                if (unconverted > 0) {
                    unconvertedmessage(MSG_SAVE_UNCONVERTED, unconverted, TOO_BIG_PAUSE);
                } else {
                    consolegoto(0, TextScreen::ROWS);
                    conprintf("%s", MSG_SAVE_DONE);
                    waitloop(MESSAGE_PAUSE);
                }
                takefilename(name);
                sheetmarksaved();
                ed.sheetCutShort = 0;
            }
            clrrow(24);
        }
    }
    redrawrows(promptrow(), promptrow());
}

ReplaceAnswer askreplace(const char *name) {
    if (dos_keywaiting()) dos_flushkeys();
    const std::int16_t row = promptrow();
    // The zones lie under U置換, Bバックアップ and N中止 of the question.
    const HotZone zones[5] = {
        {KEY_NONE, 0, 0, 0, 0},  {'U', 34, row, 38, row}, {'B', 41, row, 53, row},
        {'N', 56, row, 60, row}, {KEY_NONE, 0, 0, 0, 0},
    };
    // Whatever bears the name is asked about, a file the user cannot read and
    // a link that leads nowhere too; a folder is no file to replace.
    if (!dos_exists(name) || dos_getattr(name) == DOS_ATTR_FOLDER) return REPLACE_NEW_FILE;
    promptstart();
    conprintf("%s", MSG_ASK_REPLACE);
    // The Sheet holds less than this file: replacing it loses the rest.
    if (ed.sheetCutShort == 1 && std::strcmp(name, ed.fileName) == 0)
        redmessage(TextScreen::ROWS, MSG_LOAD_CUT_SHORT, 0);
    ReplaceAnswer answer = REPLACE_CANCEL;
    // Replacing throws the old file away, so a stray click answers nothing.
    std::int16_t selection = 1;
    for (bool asked = false; !asked;) {
        asked = true;
        switch (choosezone(selection, zones, CLICKS_ON_ZONE)) {
        case 'U': answer = REPLACE_OVERWRITE; break;
        case 'B': {
            // The old file must survive under its backup name, or not be replaced.
            char backup[FILENAME_BYTES];
            answer = backupname(name, backup, FILENAME_BYTES) == 0 ? REPLACE_BACKED_UP : REPLACE_BACKUP_FAILED;
            break;
        }
        case 'N': answer = REPLACE_CANCEL; break;
        default: asked = false;
        }
    }
    clrrow(24);
    return answer;
}

DosText savetextform() {
    if (ed.utf8Files != 1) return DosText::ShiftJis;
    return ed.fileLinesEndLf == 1 ? DosText::Utf8Lf : DosText::Utf8;
}

void cmdload() {
    if (ed.modified == 1 && askdiscard(DISCARD_BEFORE_LOAD) == ANSWER_NO) return;
    char name[NAME_BUFFER_BYTES];
    if (readname(MSG_LOAD_PROMPT, name, "") == 0) {
        redrawrows(promptrow(), promptrow());
        return;
    }
    fileread(name);
    ed.topLineOffset = -1;
    redrawrows(1, promptrow());
    dispruler();
    // Even a name that could not be read becomes the file's name.
    takefilename(name);
}

void fileread(const char *name) { tellload(readsheetfile(name)); }

LoadOutcome readsheetfile(const char *name) {
    ed.fileLinesEndLf = 0;
    ed.loadUnconverted = 0;
    ed.loadLooksUtf8 = 0;
    DosFile *file = dos_open(name, DosOpen::Read, ed.utf8Files == 1 ? DosText::Utf8 : DosText::ShiftJis);
    if (!file) return LOAD_FAILED;
    char buf[LINE_BUFFER_BYTES];
    int lines = 0;
    bool whole = true, toobig = false;
    for (;;) {
        std::memset(buf, 0xFF, sizeof buf);
        if (!dos_gets(buf, LINE_BUFFER_BYTES, file)) break;
        if (lines == ed.sheetLines) {
            toobig = true;
            break;
        }
        int length = piecelength(buf);
        if (length > 0 && buf[length - 1] == '\n') length--;
        // The text stops at a NUL; the rest of its line is not kept.
        const int text = static_cast<int>(std::strlen(buf));
        if (text < length) {
            whole = false;
            length = text;
        }
        whole = sheetloadline(lines, buf, length) && whole;
        lines++;
    }
    whole = whole && !dos_textendsearly(file);
    ed.loadUnconverted = static_cast<std::int32_t>(std::min(dos_unconverted(file), MAX_COUNT_SHOWN));
    ed.loadLooksUtf8 = dos_looksutf8(file);
    ed.fileLinesEndLf = dos_textform(file) == DosText::Utf8Lf;
    dos_close(file);
    // The loaded drawing starts a history of its own.
    sheetloaded(lines);
    // The snapshots hold lines of the drawing that was there before: undone
    // into the loaded one they would mix the two.
    undoclear();
    ed.sheetCutShort = toobig || !whole;
    return toobig ? LOAD_TOO_BIG : whole ? LOAD_WHOLE : LOAD_CUT_SHORT;
}

void tellload(LoadOutcome outcome) { loadmessage(outcome, LOAD_MESSAGE_ROW, true); }

void tellstartupload() {
    if (ed.startupLoad < 0) return;
    loadmessage(static_cast<LoadOutcome>(ed.startupLoad), TextScreen::ROWS, false);
    ed.startupLoad = -1;
}
