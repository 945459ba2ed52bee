// Random sessions of the editor through the headless runner: keys, typed
// text, clicks of the three buttons, drags and waits in every mode, the
// drawing tools (boxes, fills, the picker), the menu and its questions;
// or the history's random model: whole actions (placements, drags, runs, cuts,
// pastes, moves, text, the mark, U, Ctrl+Z, Ctrl+Y, saves and loads), after
// each of which the Sheet must be the one its reference list of states gives.
// After each event the runner dumps the Sheet, and that dump checks the
// editor's rules instead of listing the lines:
// - nothing outside the Sheet's lines changed (its unused tail stays blank;
//   AddressSanitizer guards the bytes beyond its 4000);
// - the extent only grows, `sheetUsedLines` follows `sheetHighOffset`, and no
//   written byte lies beyond the extent;
// - no line ends in a double-byte character cut in two;
// - the view offset keeps its range;
// - with no step of the history being made: `modified` is whether the history
//   stands elsewhere than at the saved drawing; the Sheet did not change unless
//   the history moved; an undo gives the Sheet the history last had there;
// - the Sheet rows of the screen show what a redraw from the Sheet shows,
//   except cells in other colours (previews, highlights), the blanks a
//   preview leaves beside itself, and rows under the menu's frame.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program/main.h"
#include "core/state.h"
#include "fuzz/check.h"
#include "hosts/script/runner.h"
#include "platform/textscreen.h"
#include "core/bytes.h"
#include "sheet/history.h"
#include "sheet/sheet.h"
#include "sheet/sheetmodel.h"
#include "tests/historymodel.h"

namespace {

struct Extent {
    std::int16_t high, used;
};
Extent lastExtent;
HistoryCounts lastCounts;
int eventsChecked;
bool frameShown;      // the start-up banner has given way to the editing screen
std::string session;  // the script being played, shown when a rule breaks

#define SESSION_CHECK(condition, ...)                                                                                  \
    do {                                                                                                               \
        if (!(condition)) std::fprintf(stderr, "after event %d of:\n%s\n", eventsChecked, session.c_str());            \
        FUZZ_CHECK(condition, __VA_ARGS__);                                                                            \
    } while (0)

// The extent falls only when a file is loaded, which leaves it at exactly the
// lines read, the drawing unmodified and a new history; or when a step that
// raised it is undone.
void checkextent() {
    int lineBytes = ed.sheetLines * ed.sheetWidth;
    const HistoryCounts counts = historycounts();
    bool loaded = ed.modified == 0 && counts.steps == 0 &&
                  (ed.sheetUsedLines == 0 ? ed.sheetHighOffset == 0
                                          : ed.sheetHighOffset == ed.sheetUsedLines * ed.sheetWidth - 1);
    bool undone = counts.position < lastCounts.position;
    SESSION_CHECK(ed.sheetHighOffset >= lastExtent.high || loaded || undone, "the extent fell from %d to %d",
                  lastExtent.high, ed.sheetHighOffset);
    SESSION_CHECK(ed.sheetUsedLines >= lastExtent.used || loaded || undone, "used lines fell from %d to %d",
                  lastExtent.used, ed.sheetUsedLines);
    lastExtent = {ed.sheetHighOffset, ed.sheetUsedLines};
    if (ed.sheetUsedLines == 0) {
        SESSION_CHECK(ed.sheetHighOffset == 0, "high offset %d with nothing written", ed.sheetHighOffset);
    } else if (ed.sheetHighOffset == lineBytes) {
        SESSION_CHECK(ed.sheetUsedLines == ed.sheetLines, "a full Sheet with %d used lines", ed.sheetUsedLines);
    } else {
        SESSION_CHECK(ed.sheetHighOffset >= 0 && ed.sheetHighOffset < lineBytes, "high offset %d", ed.sheetHighOffset);
        SESSION_CHECK(ed.sheetUsedLines == ed.sheetHighOffset / ed.sheetWidth + 1, "%d used lines for high offset %d",
                      ed.sheetUsedLines, ed.sheetHighOffset);
    }
    for (int o = 0; o < SHEET_BYTES; o++) {
        // The trail of a double-byte character at the extent lies one past it.
        bool inside = o < lineBytes && (ed.sheetUsedLines > 0 && o <= ed.sheetHighOffset + 1);
        SESSION_CHECK(inside || ed.sheet[o] == 0x20, "byte %02X at offset %d, beyond the extent %d (%d lines)",
                      ed.sheet[o], o, ed.sheetHighOffset, ed.sheetUsedLines);
    }
}

void checkpairs() {
    for (int line = 0; line < ed.sheetLines; line++) {
        const std::uint8_t *bytes = ed.sheet + line * ed.sheetWidth;
        ByteClass cls = BYTE_SINGLE;
        for (int x = 0; x < ed.sheetWidth; x++) cls = kanjitype(bytes[x], cls);
        SESSION_CHECK(cls != BYTE_LEAD, "line %d ends in half a double-byte character", line);
    }
}

bool framedrow(const std::uint8_t *attrs, int y) {
    return attrs[TextScreen::offset(0, y)] == ed.attrMenu &&
           attrs[TextScreen::offset(TextScreen::COLS - 1, y)] == ed.attrMenu;
}

void checkscreen() {
    std::uint8_t codes[TextScreen::PLANE_BYTES], attrs[TextScreen::PLANE_BYTES];
    std::memcpy(codes, ed.textVramCodes, sizeof codes);
    std::memcpy(attrs, ed.textVramAttrs, sizeof attrs);
    redrawrows(1, static_cast<std::int16_t>(ed.statusRow - 1));
    // A prompt (text entry's, the file names') takes the last Sheet row, in
    // the text's colour, while the pointer is down.
    const bool promptShown = ed.cursorState != CURSOR_POINTER;
    for (int y = 1; y < ed.statusRow; y++) {
        if (framedrow(attrs, y) || (promptShown && y == ed.statusRow - 1)) continue;
        for (int x = 0; x < ed.sheetWidth; x++) {
            int o = TextScreen::offset(x, y);
            if ((attrs[o] & ~ATTR_REVERSE) != ed.attrText) continue;
            // A preview that covers half of a double-byte character blanks the
            // other half on the screen only, in the text colour: part of the preview.
            bool besidePreview = (x > 0 && attrs[o - 2] == ed.attrPreview) ||
                                 (x + 1 < TextScreen::COLS && attrs[o + 2] == ed.attrPreview);
            if (besidePreview && codes[o] == 0x20) continue;
            SESSION_CHECK(codes[o] == ed.textVramCodes[o] && codes[o + 1] == ed.textVramCodes[o + 1],
                          "row %d column %d shows %02X %02X, the Sheet %02X %02X", y, x, codes[o], codes[o + 1],
                          ed.textVramCodes[o], ed.textVramCodes[o + 1]);
        }
    }
    std::memcpy(ed.textVramCodes, codes, sizeof codes);
    std::memcpy(ed.textVramAttrs, attrs, sizeof attrs);
}

historymodel::SheetState sheetnow() {
    historymodel::SheetState state{{}, ed.sheetUsedLines, ed.sheetHighOffset};
    for (int line = 0; line < ed.sheetLines; line++)
        state.lines.emplace_back(reinterpret_cast<const char *>(ed.sheet + line * ed.sheetWidth), ed.sheetWidth);
    return state;
}

// The Sheet each position of the history last had, as far as this session saw.
std::vector<std::optional<historymodel::SheetState>> atPosition;
// Per event: whether its line may be Ctrl+Y.
std::vector<bool> eventMayRedo;

// Every change is a step: with none being made the Sheet changes only where
// the history moves, and moving back to a position gives its Sheet again. The
// redo of the newest step looks like a new step to the counts; it is checked
// only as far as that goes.
void checkhistory() {
    const HistoryCounts counts = historycounts();
    if (sheetstepopen()) return;
    SESSION_CHECK(ed.modified == (counts.position != counts.saved ? 1 : 0), "modified %d at position %d, saved %d",
                  ed.modified, counts.position, counts.saved);
    const historymodel::SheetState now = sheetnow();
    const bool newStep =
        counts.position > lastCounts.position && counts.steps == counts.position &&
        !(eventMayRedo[eventsChecked - 1] && atPosition.size() > static_cast<std::size_t>(counts.position) &&
          atPosition[counts.position] == now);
    if (counts.steps == 0 || newStep) atPosition.resize(counts.position);
    atPosition.resize(std::max<std::size_t>(atPosition.size(), counts.steps + 1));
    std::optional<historymodel::SheetState> &known = atPosition[counts.position];
    SESSION_CHECK(!known || *known == now, "position %d of %d does not give the Sheet it had", counts.position,
                  counts.steps);
    known = now;
    lastCounts = counts;
}

// The history's random model, for a session of its actions: the kind of the
// action each event ends (none inside an action).
std::vector<std::optional<historymodel::ActionKind>> actionEnds;
std::optional<historymodel::Reference> reference;

void checkreference() {
    if (static_cast<std::size_t>(eventsChecked) > actionEnds.size() || !actionEnds[eventsChecked - 1]) return;
    // The model's sessions start on an empty Sheet.
    if (!reference)
        reference.emplace(
            historymodel::SheetState{std::vector<std::string>(ed.sheetLines, std::string(ed.sheetWidth, ' ')), 0, 0});
    const std::string fault = reference->after(*actionEnds[eventsChecked - 1], sheetnow());
    SESSION_CHECK(fault.empty(), "%s", fault.c_str());
    const HistoryCounts counts = historycounts();
    SESSION_CHECK(counts.position == reference->position() && counts.steps == reference->steps() &&
                      counts.saved == reference->saved(),
                  "history at %d of %d, saved %d; the model at %d of %d, saved %d", counts.position, counts.steps,
                  counts.saved, reference->position(), reference->steps(), reference->saved());
}

std::vector<std::string> checkedsheet() {
    ++eventsChecked;
    if (ed.sheet == nullptr) return {};  // the editor has ended
    SESSION_CHECK(ed.topLineOffset >= -1 && ed.topLineOffset <= ed.sheetLines - ed.statusRow, "view at line %d",
                  ed.topLineOffset);
    checkextent();
    checkpairs();
    checkreference();
    checkhistory();
    // The pointer is first shown once the editing screen is drawn.
    frameShown = frameShown || ed.cursorState != CURSOR_OFF;
    if (frameShown) checkscreen();
    return {};
}

constexpr const char *KEYS[] = {
    "Enter", "Esc", "Backspace", "Tab",   "Space", "Up", "Down", "Left", "Right", "RollUp", "RollDown",
    "Ins",   "Del", "CtrlZ",     "CtrlC", "S",     "s",  "N",    "P",    "U",     "Q",      "E",
    "Y",     "y",   "n",         "R",     "M",     "C",  "G",    "0",    "1",     "2",      "3",
    "4",     "5",   "6",         "7",     "8",     "9",  "B",    "F",    "K",     "f",      "CtrlY",
};
// Clicks of the left button most often; the right one cancels, the middle one picks.
constexpr const char *BUTTONS[] = {"", "", " right", " middle"};
constexpr const char *TEXTS[] = {"a", "あ", "ｱ", "漢字", "─", "■", "¥", "x y"};
constexpr const char *MOUSE[] = {"click", "dblclick", "down", "up", "move"};
// Pastes: line ends of every kind, tabs, wide and narrow characters, one
// Shift-JIS lacks, a row wider than any Sheet, an empty line.
constexpr const char *PASTES[] = {
    "ab\\ncd",
    "\\t猫\\r\\n x\\ry",
    "─┼─\\n│■│",
    "😀a\\n\\nｱ",
    "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890漢",
    "\\n",
};

// A cell, more often where the editor has something to hit: next to the last
// one (where characters meet), the status row, the title row's scroll arrows
// and the drawing area's last row.
struct Cell {
    int col = 39, row = 11;
};
Cell lastCell;

std::string cell(FuzzedDataProvider &input) {
    Cell next;
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0: next = {input.ConsumeIntegralInRange(0, 79), 23}; break;
    case 1: next = {input.ConsumeIntegralInRange(0, 79), input.ConsumeBool() ? 0 : 22}; break;
    case 2: next = {input.ConsumeIntegralInRange(0, 79), input.ConsumeIntegralInRange(0, 24)}; break;
    default:
        next = {std::clamp(lastCell.col + input.ConsumeIntegralInRange(-2, 2), 0, 79),
                std::clamp(lastCell.row + input.ConsumeIntegralInRange(-1, 1), 0, 24)};
        break;
    }
    lastCell = next;
    return std::to_string(next.col) + " " + std::to_string(next.row);
}

std::string inputline(FuzzedDataProvider &input, bool mouse) {
    switch (input.ConsumeIntegralInRange(0, mouse ? 10 : 5)) {
    case 0: return std::string("key ") + input.PickValueInArray(KEYS);
    case 1:
        return "key 0x" + [&] {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", input.ConsumeIntegral<std::uint8_t>());
            return std::string(hex);
        }();
    case 2: return std::string("type ") + input.PickValueInArray(TEXTS);
    case 3: return "sleep " + std::to_string(input.ConsumeIntegralInRange(0, 400));
    case 4: return std::string("burst ") + input.PickValueInArray(TEXTS);
    case 5: return std::string("paste ") + input.PickValueInArray(PASTES);
    default: return std::string(input.PickValueInArray(MOUSE)) + " " + cell(input) + input.PickValueInArray(BUTTONS);
    }
}

// Sessions save and load files: each runs in a folder of its own, emptied
// before it starts, so no input sees another's files.
std::filesystem::path sessionFolder;

void removefolder() { std::filesystem::remove_all(sessionFolder); }

void emptyfolder() {
    for (const auto &entry : std::filesystem::directory_iterator(sessionFolder)) std::filesystem::remove_all(entry);
}

// An input that starts with this line is a script written by hand (a starting
// input or a regression case that is easier to read so), played line by line.
constexpr std::string_view WRITTEN_SCRIPT = "script\n";
// An input that starts with this line plays the history's random model, its
// actions drawn from the rest.
constexpr std::string_view MODEL_SESSION = "model\n";

// One event: the line, then the dump that checks it.
void play(std::string &out, std::string_view line, std::optional<historymodel::ActionKind> ends = std::nullopt) {
    out += std::string(line) + "\ndump sheet\n";
    eventMayRedo.push_back(line.find("CtrlY") != std::string_view::npos || line.find("0x19") != std::string_view::npos);
    actionEnds.push_back(ends);
}

void playlines(std::string &out, std::string_view text, std::optional<historymodel::ActionKind> ends = std::nullopt) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        play(out, line, text.empty() ? ends : std::nullopt);
    }
}

std::string randomsession(FuzzedDataProvider &input, bool mouse) {
    std::string out;
    lastCell = {};
    for (int events = 0; events < 200 && input.remaining_bytes() > 0; events++) play(out, inputline(input, mouse));
    return out;
}

std::string modelsession(FuzzedDataProvider &input) {
    std::string out;
    auto pick = [&](int lo, int hi) { return input.ConsumeIntegralInRange(lo, hi); };
    historymodel::ActionMaker maker;
    for (int actions = 0; actions < 60 && input.remaining_bytes() > 0; actions++) {
        const historymodel::Action action = maker.next(pick);
        playlines(out, action.lines, action.kind);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tebra-session-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    sessionFolder = pattern;
    std::filesystem::current_path(sessionFolder);
    std::atexit(removefolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    emptyfolder();
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    RunnerOptions options;
    eventMayRedo.clear();
    actionEnds.clear();
    atPosition.clear();
    reference.reset();
    session.clear();
    if (bytes.starts_with(WRITTEN_SCRIPT)) {
        playlines(session, bytes.substr(WRITTEN_SCRIPT.size()));
    } else if (bytes.starts_with(MODEL_SESSION)) {
        FuzzedDataProvider input(data + MODEL_SESSION.size(), size - MODEL_SESSION.size());
        session = modelsession(input);
    } else {
        FuzzedDataProvider input(data, size);
        constexpr MouseKind KINDS[] = {MouseKind::Present, MouseKind::Present, MouseKind::Present,
                                       MouseKind::ZeroButtons, MouseKind::Absent};
        options.mouse = input.PickValueInArray(KINDS);
        session = randomsession(input, options.mouse != MouseKind::Absent);
    }
    // For reading a kept input back as the script it plays.
    if (std::getenv("FUZZ_SHOW_SESSION")) std::fprintf(stderr, "%s", session.c_str());
    lastExtent = {0, 0};
    lastCounts = {0, 0, 0};
    eventsChecked = 0;
    frameShown = false;
    std::ostringstream out, err;
    ScriptProgram program = tebraprogram();
    program.sheet = checkedsheet;
    runscript(options, session, program, out, err);
    return 0;
}
