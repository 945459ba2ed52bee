/*
 * Plays short scripts through the runner, mostly against the polling probe, and compares the exit
 * status, the dumps and the error text with what the script should give. play() passes script,
 * options and program to the runner over string streams; section() cuts one section out of the
 * dumps, and probelog() reads the first screen dump as the probe's log. A script therefore needs a
 * dump line after the input it tests, and what the probe writes after that dump is not in the log.
 * Files such as pictures and the console copy go to a TempFolder.
 */
#include "hosts/script/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/charset.h"
#include "platform/keyboard.h"
#include "platform/pc98.h"
#include "tests/goldenpicture.h"
#include "tests/script/probe.h"
#include "tests/tempfolder.h"

namespace {

// What one run gave. `err` holds the runner's own messages as well as what the program wrote to
// standard error.
struct Played {
    int status;
    std::string out, err;
};

ScriptProgram probeprogram() {
    return {probemain,
            [] {
                return dump::StatePairs{{"probe", "1"}};
            },
            [] {
                // Two trailing blanks and an empty last line, in Shift-JIS: the dump leaves both
                // out and writes UTF-8, so the section is the single line "sheet あ".
                return std::vector<std::string>{"sheet \x82\xa0  ", ""};
            },
            {},
            {}};
}

Played play(std::string_view script, const RunnerOptions &options = {}, const ScriptProgram &program = probeprogram()) {
    std::ostringstream out, err;
    int status = runscript(options, script, program, out, err);
    return {status, out.str(), err.str()};
}

// The lines of the `index`-th section called `name` in a dump output.
dump::Lines section(const std::string &out, std::string_view name, int index = 0) {
    std::istringstream in(out);
    std::string line, header = "== " + std::string(name) + " ";
    while (std::getline(in, line)) {
        // The index goes down only at a matching header, since the second test is skipped for
        // other lines. With index 1 the first match is passed over (1 > 0) and the second one is
        // taken (0 > 0 fails).
        if (!line.starts_with(header) || index-- > 0) continue;
        // The number in the header is the count of lines that follow: "== screen 25" reads exactly
        // 25, so empty rows inside a section are kept.
        dump::Lines lines(std::stoul(line.substr(header.size())));
        for (std::string &each : lines) std::getline(in, each);
        return lines;
    }
    ADD_FAILURE() << "no section " << name << " in\n" << out;
    return {};
}

// The probe's log: the non-empty rows of the first screen dump.
dump::Lines probelog(const std::string &out) {
    dump::Lines log;
    // The log is read off the screen, so it has to fit the 25 rows at the time of the dump.
    for (const std::string &row : section(out, "screen"))
        if (!row.empty()) log.push_back(row);
    return log;
}

// Two keys on one line still arrive in separate passes, and an editing key's whole string arrives
// in one. "at 40 12" comes first because the probe reports the pointer's starting position.
TEST(Runner, OneInputEventPerIdlePoint) {
    Played played = play("key a Enter\nkey Up\ndump screen\nkey q\n");
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.err, "");
    // 5E 45 is "^E", the string probekeystring() makes for a key four places after EDITKEY_FIRST.
    EXPECT_EQ(probelog(played.out), (dump::Lines{"at 40 12", "keys 61", "keys 0D", "keys 5E 45"}));
}

TEST(Runner, KeyNames) {
    struct Case {
        const char *name;
        std::string bytes;
    };
    // The string ends at the first zero byte of the KeyString, so only the two bytes in use are
    // compared, not the padding.
    auto current = [](EditKey key) { return std::string(reinterpret_cast<const char *>(probekeystring(key).data())); };
    const Case cases[] = {
        {"Enter", "\r"},
        {"Esc", "\x1b"},
        {"Backspace", "\b"},
        {"Tab", "\t"},
        {"Space", " "},
        {"CtrlZ", "\x1a"},
        {"CtrlY", "\x19"},
        {"CtrlC", "\x03"},
        {"A", "A"},
        {"0x80", "\x80"},
        {"Up", current(EDITKEY_UP)},
        {"Down", current(EDITKEY_DOWN)},
        {"Left", current(EDITKEY_LEFT)},
        {"Right", current(EDITKEY_RIGHT)},
        {"RollUp", current(EDITKEY_ROLL_UP)},
        {"RollDown", current(EDITKEY_ROLL_DOWN)},
        {"Ins", current(EDITKEY_INS)},
        {"Del", current(EDITKEY_DEL)},
    };
    for (const Case &c : cases) {
        Played played = play("key " + std::string(c.name) + "\ndump screen\nkey q\n");
        EXPECT_EQ(played.status, 0) << c.name;
        // The dump stands before `key q`, so the last row of the log is the key under test and not
        // the q.
        EXPECT_EQ(probelog(played.out).back(), "keys" + hexbytes(c.bytes)) << c.name;
    }
}

// The two bytes of a double-byte character stay together in one pass, 82 A0, even when the text is
// typed character by character.
TEST(Runner, TypeGivesOneEventPerCharacterBurstOneForAll) {
    Played played = play("type aあ\nburst aあ\ndump screen\nkey q\n");
    EXPECT_EQ(probelog(played.out), (dump::Lines{"at 40 12", "keys 61", "keys 82 A0", "keys 61 82 A0"}));
}

// A click gives its press, release and new position in a single pass, and a double click does the
// same with counts of 2. Only `down` leaves the button held over several passes, until `up`.
TEST(Runner, MouseLines) {
    Played played = play("click 10 5\n"
                         "click 11 6 right\n"
                         "dblclick 12 7\n"
                         "down 1 1\n"
                         "move 5 1\n"
                         "up 9 1\n"
                         "dump screen state\n"
                         "key q\n");
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(probelog(played.out),
              (dump::Lines{"at 40 12",                                       //
                           "press L 10 5 1", "release L 10 5 1", "at 10 5",  //
                           "press R 11 6 1", "release R 11 6 1", "at 11 6",  //
                           "press L 12 7 2", "release L 12 7 2", "at 12 7",  //
                           "press L 1 1 1", "at 1 1", "held 1", "held 2",    //
                           "at 5 1", "held 3", "held 4",                     // the drag
                           "release L 9 1 1", "at 9 1"}));
    // The log above has 19 lines, each ended by a line end, which leaves the cursor in column 0 of
    // row 19. The pointer stays where `up` put it.
    EXPECT_EQ(section(played.out, "state"), (dump::Lines{"probe 1", "console 0 19 shown", "pointer 9 1 shown"}));
}

TEST(Runner, MouseKinds) {
    RunnerOptions absent;
    absent.mouse = MouseKind::Absent;
    // The mouse line is refused although the q before it would have ended the program: the whole
    // script is checked before anything is played.
    Played refused = play("key q\nclick 1 1\n", absent);
    EXPECT_EQ(refused.status, SCRIPT_STATUS_BAD_SCRIPT);
    EXPECT_EQ(refused.err, "line 2: mouse lines need a mouse driver (--mouse=absent)\n");

    Played keysOnly = play("dump screen\nkey q\n", absent);
    EXPECT_EQ(keysOnly.status, 0);
    // Without a driver the probe has no position to report, so even the usual "at 40 12" is
    // missing.
    EXPECT_EQ(probelog(keysOnly.out), dump::Lines{});

    RunnerOptions broken;
    broken.mouse = MouseKind::ZeroButtons;
    EXPECT_EQ(play("click 1 1\nkey q\n", broken).status, 0);
}

// The program's own status comes through, whether it returns or leaves by dos_exit. An empty
// script, or one that ends with the program still polling, gives SCRIPT_STATUS_RAN_OUT and the
// message on `err`; the other cases leave `err` empty.
TEST(Runner, ExitStatus) {
    struct Case {
        const char *script;
        int status;
    };
    const Case cases[] = {
        {"key q\n", 0},
        {"key x\n", PROBE_EXIT_CODE},
        {"", SCRIPT_STATUS_RAN_OUT},
        {"key a\ntype bc\n", SCRIPT_STATUS_RAN_OUT},
        {"key a b q\n", 0},
    };
    for (const Case &c : cases) {
        Played played = play(c.script);
        EXPECT_EQ(played.status, c.status) << c.script;
        bool ranOut = c.status == SCRIPT_STATUS_RAN_OUT;
        EXPECT_EQ(played.err, ranOut ? "tebra-script: the script ran out while the program still runs\n" : "")
            << c.script;
    }
}

TEST(Runner, DumpsBeforeRunningOutStillAppear) {
    Played played = play("type a\ndump screen\n");
    EXPECT_EQ(played.status, SCRIPT_STATUS_RAN_OUT);
    EXPECT_EQ(probelog(played.out), (dump::Lines{"at 40 12", "keys 61"}));
}

TEST(Runner, MalformedScriptRunsNothing) {
    bool ran = false;
    ScriptProgram program = probeprogram();
    // The comma expression notes the call and returns 0, so `ran` shows whether the program was
    // started at all.
    program.main = [&](int, char **) { return ran = true, 0; };
    Played played = play("key a\nfoo\ndump\nclick 1 99\n", {}, program);
    EXPECT_EQ(played.status, SCRIPT_STATUS_BAD_SCRIPT);
    // The check goes on after the first bad line and reports each one with its number. The valid
    // `dump` between them writes nothing.
    EXPECT_EQ(played.err, "line 2: unknown command 'foo'\nline 4: ROW must be 0..24, not '99'\n");
    EXPECT_EQ(played.out, "");
    EXPECT_FALSE(ran);
}

// Lines that read one way for the check and another for the play, as a
// script file changed between the two readings does.
class ChangedLines : public script::ScriptLines {
public:
    ChangedLines(std::string_view checked, std::string_view played) : checked_(checked), played_(played) {}
    // Both members are of one type, so the choice yields the member itself and next() moves its
    // place forward, not that of a copy.
    bool next(std::string_view &line) override { return (rewound_ ? played_ : checked_).next(line); }
    // The first rewind switches from the checked text to the played one. A later one would change
    // nothing: the played text is not set back to its start.
    bool rewind() override { return rewound_ = true; }

private:
    script::TextLines checked_, played_;
    bool rewound_ = false;
};

TEST(Runner, AScriptChangedAfterItsCheckEndsAtItsFirstMalformedLine) {
    ChangedLines lines("key a\nkey b\nkey c\ndump screen\nkey q\n", "key a\ndump screen\njump\nkey q\n");
    std::ostringstream out, err;
    // Goes to playscript() directly, since play() takes one text and could not give different
    // lines to the two readings.
    EXPECT_EQ(playscript({}, lines, probeprogram(), out, err), SCRIPT_STATUS_BAD_SCRIPT);
    // The malformed line ends the input, so the `key q` behind it is not played and the program is
    // still running when the lines stop. The status is that of a bad script, not of one that ran
    // out.
    EXPECT_EQ(err.str(), "line 3: unknown command 'jump'\n"
                         "tebra-script: the script ran out while the program still runs\n");
    EXPECT_EQ(probelog(out.str()), (dump::Lines{"at 40 12", "keys 61"})) << "what came before it played";
}

TEST(Runner, AfterTheEndDumpsRunAndInputIsIgnored) {
    Played played = play("key q a\nkey b\ndump screen\nclick 1 1\nsleep 10\ndump state\n");
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.err, "line 1: the program has ended; input ignored\n"
                          "line 2: the program has ended; input ignored\n"
                          "line 4: the program has ended; input ignored\n"
                          "line 5: the program has ended; input ignored\n");
    EXPECT_EQ(probelog(played.out), (dump::Lines{"at 40 12", "keys 71"}));
    // The ignored click did not move the pointer.
    EXPECT_EQ(section(played.out, "state").back(), "pointer 40 12 shown");
}

// While the left button is down the probe writes a line each pass, so every
// idle point is paced: a sleep gives one more pass per R, beside the pass that
// saw the press and the one that ends the sleep.
TEST(Runner, PacedSleepGivesOneStepPerRepeatInterval) {
    struct Case {
        int repeatMs, sleepMs, heldPasses;
    };
    // The expected count is 2 plus the whole intervals that fit into the sleep: 49 / 50 gives 0
    // and so 2 passes, 100 / 30 gives 3 and so 5, 250 / 100 gives 2 and so 4.
    const Case cases[] = {
        {50, 0, 2}, {50, 49, 2}, {50, 50, 3}, {50, 200, 6}, {30, 100, 5}, {100, 250, 4},
    };
    for (const Case &c : cases) {
        RunnerOptions options;
        options.repeatMs = c.repeatMs;
        Played played =
            play("down 0 0\nsleep " + std::to_string(c.sleepMs) + "\nup 0 0\ndump screen\nkey q\n", options);
        dump::Lines log = probelog(played.out);
        auto held =
            std::count_if(log.begin(), log.end(), [](const std::string &row) { return row.starts_with("held "); });
        EXPECT_EQ(held, c.heldPasses) << "R " << c.repeatMs << ", sleep " << c.sleepMs;
    }
}

// A program that counts its passes and reports the count on 'p'.
int passcounter(int, char **) {
    int passes = 0;
    // The count goes up after pollpass(), so a report tells how many passes were complete before
    // the one that read the key.
    for (;; ++passes) {
        while (dos_keywaiting()) {
            std::uint8_t key = dos_getkey();
            if (key == 'q') return 0;
            if (key == 'p') conprintf("passes %d\n", passes);
        }
        pollpass();
    }
}

TEST(Runner, UnpacedSleepPassesAtOnce) {
    ScriptProgram program = probeprogram();
    program.main = passcounter;
    // Between its reports this program only polls, unlike the probe with its button held, so the
    // long sleep costs a few passes instead of one per repeat interval.
    Played played = play("key p\nsleep 1000\nkey p\ndump screen\nkey q\n", {}, program);
    // After the first report: the pass ending with the read, one paced idle
    // point for the first R, and one unpaced that ends the sleep.
    EXPECT_EQ(probelog(played.out), (dump::Lines{"passes 1", "passes 4"}));
}

TEST(Runner, ArgumentsEnterAsShiftJis) {
    RunnerOptions options;
    // Arguments become Shift-JIS character by character. Bytes that are not UTF-8, FF FE, go
    // through unchanged, and a character Shift-JIS lacks keeps its UTF-8 bytes, F0 9F 98 80, while
    // its neighbours are converted.
    options.args = {"あ.txt", "/w40", "\xff\xfe", "あ😀b"};
    Played played = play("dump screen\nkey q\n", options);
    EXPECT_EQ(probelog(played.out), (dump::Lines{"arg 82 A0 2E 74 78 74", "arg 2F 77 34 30", "arg FF FE",
                                                 "arg 82 A0 F0 9F 98 80 62", "at 40 12"}));
}

TEST(Runner, DumpSectionsInTheirOrder) {
    Played played = play("key d\ndump\ndump state gfx\nkey q\n");
    std::vector<std::string> headers;
    std::istringstream in(played.out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("== ")) headers.push_back(line);
    // A bare `dump` writes all five sections. Named ones come in the same fixed order and not in
    // that of the line: `dump state gfx` gives gfx first. The 3 lines of state are the probe's one
    // pair, the console and the pointer.
    EXPECT_EQ(headers, (std::vector<std::string>{"== screen 25", "== attr 25", "== gfx 25", "== sheet 1", "== state 3",
                                                 "== gfx 25", "== state 3"}));
    dump::Lines screen = section(played.out, "screen");
    EXPECT_EQ(screen[0], "RBあい" + std::string(charset::glyph(0x95)));
    EXPECT_EQ(screen[2], std::string(charset::glyph(0xE0)) + "?");
    dump::Lines attr = section(played.out, "attr");
    // The attr rows have one character for each of the 80 columns, here 2 + 78, while the screen
    // rows above end at their last text.
    EXPECT_EQ(attr[0], "rB" + std::string(78, 'w'));
    EXPECT_EQ(attr[2], "ww." + std::string(77, 'w'));
    dump::Lines gfx = section(played.out, "gfx");
    EXPECT_EQ(gfx[0], std::string(80, '.'));
    EXPECT_EQ(gfx[1], "225" + std::string(77, '.'));
    EXPECT_EQ(section(played.out, "sheet"), dump::Lines{"sheet あ"});
    EXPECT_EQ(section(played.out, "state", 1), (dump::Lines{"probe 1", "console 0 1 shown", "pointer 40 12 shown"}));
}

// The probe writes the bytes 82 A0, and the runner hands them on as UTF-8.
TEST(Runner, StandardErrorAsUtf8) {
    Played played = play("key e\nkey q\n");
    EXPECT_EQ(played.err, "あ bad\n");
}

TEST(Runner, ConsoleFileHoldsEveryByte) {
    TempFolder folder;
    RunnerOptions options;
    options.consoleFile = folder.path("console.txt");
    options.args = {"a"};
    Played played = play("key d\nkey q\n", options);
    ASSERT_EQ(played.status, 0);
    std::string console = folder.read("console.txt");
    // These lines were written before the drawing clears the screen with ESC [2J, so a screen dump
    // would no longer show them. The file keeps them, with CR LF line ends.
    EXPECT_TRUE(console.starts_with("arg 61\r\nat 40 12\r\nkeys 64\r\n")) << console;
    // Escape sequences are kept as they were written, while the text between them is turned into
    // UTF-8.
    std::string drawing = "\x1b[2J\x1b[31mR\x1b[44mB\x1b[37mあい" + std::string(charset::glyph(0x95)) + "\r\n";
    EXPECT_NE(console.find(drawing), std::string::npos) << console;
    EXPECT_TRUE(console.ends_with("keys 71\r\n")) << console;
}

TEST(Runner, UnwritableConsoleFile) {
    TempFolder folder;
    RunnerOptions options;
    options.consoleFile = folder.path("no/such/folder/console.txt");
    Played played = play("key q\n", options);
    EXPECT_EQ(played.status, SCRIPT_STATUS_BAD_SCRIPT);
    EXPECT_NE(played.err.find("cannot write"), std::string::npos) << played.err;
}

// The probe's drawing: text in three colours, kanji, a cut pair, a hidden
// cell, a filled and an outlined rectangle on the graphics plane.
TEST(Runner, ShotsShowTheScreenAtTheirIdlePoint) {
    TempFolder folder;
    std::string before = folder.path("before.png"), after = folder.path("after.png");
    std::string ended = folder.path("ended.png");
    // Three moments: before the drawing, after it, and after the program has ended, when a shot is
    // still taken.
    Played played = play("shot " + before + "\nkey d\nshot " + after + "\nkey q\nshot " + ended + "\n");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    std::optional<RgbPicture> first = readpng(before), drawn = readpng(after), last = readpng(ended);
    // Has to be an ASSERT, because the pictures are dereferenced below and readpng() may have
    // given none.
    ASSERT_TRUE(first && drawn && last);
    EXPECT_EQ(drawn->width, 640);
    EXPECT_EQ(drawn->height, 400);
    // At 8 by 16 dots a cell (640 / 80 and 400 / 25), 64 by 48 is the top left corner of 8 columns
    // and 3 rows.
    EXPECT_TRUE(matchesgolden(crop(*drawn, 0, 0, 64, 48), TEBRA_TEST_DATA, "probe-drawing.png"));
    EXPECT_NE(crop(*first, 0, 0, 64, 48).rgb, crop(*drawn, 0, 0, 64, 48).rgb);
    EXPECT_NE(last->rgb, drawn->rgb) << "after the end: the probe's last line, the keys it read";
}

TEST(Runner, AShotThatCannotBeWrittenIsReportedAndTheScriptGoesOn) {
    TempFolder folder;
    std::string script = "key a\nshot " + folder.path("no/such/folder/a.png") + "\nkey q\ndump screen\n";
    Played played = play(script);
    // The missing picture decides the status, although the program itself ended normally with q.
    // The dump after it shows that the rest of the script was played.
    EXPECT_EQ(played.status, SCRIPT_STATUS_NO_SHOT);
    EXPECT_TRUE(played.err.starts_with("line 2: no shot: cannot write ")) << played.err;
    EXPECT_NE(played.out.find("== screen 25"), std::string::npos) << played.out;
}

}  // namespace
