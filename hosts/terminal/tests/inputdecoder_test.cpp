// The decoder against real terminal byte sequences, and against libtermkey.
#include <gtest/gtest.h>
#include <termkey.h>

#include <sstream>

#include "hosts/terminal/inputdecoder.h"
#include "platform/charset.h"

namespace terminal {

// Used by the test library to print events when a comparison fails. It stands outside the unnamed
// namespace because the library finds it by argument-dependent lookup, which does not look into an
// unnamed namespace nested in `terminal`.
std::ostream &operator<<(std::ostream &os, const InputEvent &e) {
    struct Print {
        std::ostream &os;
        void operator()(const KeyBytes &k) {
            os << "Key(";
            // The cast to an unsigned byte comes first because `char` may be signed, and 82 would
            // then print as ffffff82. `std::hex` stays set on the stream, so `std::dec` has to
            // follow or later numbers would print in hex.
            for (char c : k.bytes) os << std::hex << int(std::uint8_t(c)) << ' ';
            os << std::dec << ")";
        }
        void operator()(const EditKeyPress &k) { os << "EditKey(" << std::hex << int(k.key) << std::dec << ")"; }
        void operator()(const MouseReport &m) {
            os << "Mouse(" << int(m.action) << " b" << m.button << " @" << m.col << "," << m.row << ")";
        }
        // Prints sizes and not contents, so a huge paste does not flood the log; two pastes of
        // equal sizes look alike here. `text` keeps line ends and tabs, `typed` leaves them out,
        // and `unconverted` counts the characters that had no Shift-JIS form: x😀y gives a `text`
        // of x, 81 AC, y, a `typed` of xy and a count of 1.
        void operator()(const Paste &p) {
            os << "Paste(" << p.text.text.size() << " bytes, " << p.text.typed.size() << " typed, "
               << p.text.unconverted << " lost)";
        }
        void operator()(const CursorReport &c) { os << "CPR(" << c.row << "," << c.col << ")"; }
        void operator()(const ModeReport &m) { os << "DECRPM(" << m.mode << "," << m.value << ")"; }
        void operator()(const CursorColourReport &c) { os << "CursorColour(" << c.name << ")"; }
        void operator()(const Unconvertible &) { os << "Bell"; }
    };
    // `std::visit` needs an overload for each alternative, so a new kind of event does not compile
    // here until `Print` can show it.
    std::visit(Print{os}, e);
    return os;
}

namespace {

using Events = std::vector<InputEvent>;
using MA = MouseAction;

KeyBytes key(std::string_view bytes) { return KeyBytes{std::string(bytes)}; }
EditKeyPress edit(EditKey k) { return EditKeyPress{k}; }
// Columns and rows count from 0, while the reports on the wire count from 1.
MouseReport mouse(MA action, int button, int col, int row) { return MouseReport{action, button, col, row}; }
// Stands for reports that do not say which button they mean, such as motion with none held or an
// X10 release.
constexpr int ANY = MouseReport::ANY_BUTTON;

// One table entry, shared by several tests. The name is more than a label: the comparison with
// libtermkey picks the entries it leaves out by exact name or by the prefix "OSC", so renaming one
// can change what is compared.
struct Case {
    const char *name;
    std::string bytes;
    Events events;
};

// One key, report or paste each: whatever the terminal sends for it, and what
// the editor's machine gets.
const std::vector<Case> &sequences() {
    // In the mouse entries the button field is a sum: 16 is Ctrl, 32 motion, 64 the wheel, and a
    // low part of 3 means no button. So 35 is motion with nothing held, and 31 is 3 plus the
    // modifiers 4, 8 and 16. X10 reports add 32 to each value: in `C+,` the C is 67 - 32 = 35, and
    // + and , are 43 and 44, which less 33 give column 10 and row 11. The roll keys name the way
    // the text moves, so Page Up is EDITKEY_ROLL_DOWN.
    static const std::vector<Case> cases = {
        {"printable", "a", {key("a")}},
        {"Enter", "\r", {key("\r")}},
        {"Backspace as DEL", "\x7f", {key("\x08")}},
        {"Backspace as BS", "\x08", {key("\x08")}},
        {"Tab", "\t", {key("\t")}},
        {"Ctrl+Z", "\x1a", {key("\x1a")}},
        {"Ctrl+C", "\x03", {key("\x03")}},
        {"Esc then a key", "\x1bx", {key("\x1b"), key("x")}},
        {"CSI up", "\x1b[A", {edit(EDITKEY_UP)}},
        {"CSI down", "\x1b[B", {edit(EDITKEY_DOWN)}},
        {"CSI right", "\x1b[C", {edit(EDITKEY_RIGHT)}},
        {"CSI left", "\x1b[D", {edit(EDITKEY_LEFT)}},
        {"SS3 up", "\x1bOA", {edit(EDITKEY_UP)}},
        {"SS3 left", "\x1bOD", {edit(EDITKEY_LEFT)}},
        {"Ctrl+right", "\x1b[1;5C", {edit(EDITKEY_RIGHT)}},
        {"Insert", "\x1b[2~", {edit(EDITKEY_INS)}},
        {"Delete", "\x1b[3~", {edit(EDITKEY_DEL)}},
        {"Page Up", "\x1b[5~", {edit(EDITKEY_ROLL_DOWN)}},
        {"Page Down", "\x1b[6~", {edit(EDITKEY_ROLL_UP)}},
        {"Shift+Page Down", "\x1b[6;2~", {edit(EDITKEY_ROLL_UP)}},
        {"keypad Enter", "\x1bOM", {key("\r")}},
        {"keypad 7", "\x1bOw", {key("7")}},
        {"F1 means nothing", "\x1bOP", {}},
        {"F5 means nothing", "\x1b[15~", {}},
        {"Home means nothing", "\x1b[H", {}},
        {"focus report", "\x1b[I", {}},
        {"OSC reply", "\x1b]11;rgb:0000/0000/0000\x07", {}},
        {"DCS reply", "\x1bP1$r0m\x1b\\", {}},
        {"SGR left press", "\x1b[<0;10;5M", {mouse(MA::Press, 0, 9, 4)}},
        {"SGR left release", "\x1b[<0;10;5m", {mouse(MA::Release, 0, 9, 4)}},
        {"SGR right press", "\x1b[<2;1;1M", {mouse(MA::Press, 2, 0, 0)}},
        {"SGR ctrl+left press", "\x1b[<16;3;3M", {mouse(MA::Press, 0, 2, 2)}},
        {"SGR left drag", "\x1b[<32;11;5M", {mouse(MA::Drag, 0, 10, 4)}},
        {"SGR motion", "\x1b[<35;120;40M", {mouse(MA::Motion, ANY, 119, 39)}},
        // rxvt-unicode before the first click: no button, every modifier bit, no motion bit.
        {"SGR motion without its flag, rxvt-unicode", "\x1b[<31;12;7M", {mouse(MA::Motion, ANY, 11, 6)}},
        {"SGR motion without its flag or modifiers", "\x1b[<3;1;2M", {mouse(MA::Motion, ANY, 0, 1)}},
        {"SGR release of no button", "\x1b[<3;4;4m", {mouse(MA::Release, ANY, 3, 3)}},
        {"X10 motion", "\x1b[MC+,", {mouse(MA::Motion, ANY, 10, 11)}},
        {"SGR wheel up", "\x1b[<64;5;5M", {edit(EDITKEY_ROLL_DOWN)}},
        {"SGR wheel down", "\x1b[<65;5;5M", {edit(EDITKEY_ROLL_UP)}},
        {"SGR back button means nothing", "\x1b[<128;5;5M", {}},
        {"SGR forward button release means nothing", "\x1b[<129;5;5m", {}},
        {"X10 left press", "\x1b[M !!", {mouse(MA::Press, 0, 0, 0)}},
        {"X10 release", "\x1b[M#*+", {mouse(MA::Release, ANY, 9, 10)}},
        {"cursor position report", "\x1b[12;40R", {CursorReport{12, 40}}},
        {"private mode report, supported", "\x1b[?69;2$y", {ModeReport{69, 2}}},
        {"private mode report, not known", "\x1b[?69;0$y", {ModeReport{69, 0}}},
        {"ANSI mode report means nothing", "\x1b[4;2$y", {}},
        {"private mode report without its value means nothing", "\x1b[?69$y", {}},
        {"OSC cursor colour, BEL", "\x1b]12;rgb:0000/ffff/8080\x07", {CursorColourReport{"rgb:0000/ffff/8080"}}},
        {"OSC cursor colour, ST", "\x1b]12;#ff8000\x1b\\", {CursorColourReport{"#ff8000"}}},
        {"OSC colour with a control byte or a blank means nothing", "\x1b]12;rgb:0\x1b[31m\x07\x1b]12;a b\x07", {}},
        {"OSC or DCS strings of other kinds mean nothing",
         "\x1b]0;title\x07\x1bP12;rgb:1/2/3\x1b\\\x1b]11;rgb:0/0/0\x07",
         {}},
        {"OSC cursor colour overlong means nothing", "\x1b]12;" + std::string(60, 'f') + "\x07", {}},
        {"hiragana", "あ", {key("\x82\xa0")}},
        {"kanji", "漢", {key("\x8a\xbf")}},
        {"NEC row 13", "①", {key("\x87\x40")}},
        {"half-width katakana", "ｱ", {key("\xb1")}},
        {"not in Shift-JIS", "é", {Unconvertible{}}},
        {"emoji", "😀", {Unconvertible{}}},
        {"bracketed paste", "\x1b[200~ab\r\nc\tあ\x1b[201~", {Paste{{"ab\r\nc\t\x82\xa0", "abc\x82\xa0", 0}}}},
        {"paste with a lost character", "\x1b[200~x😀y\x1b[201~", {Paste{{"x\x81\xacy", "xy", 1}}}},
        {"paste with a false end", "\x1b[200~a\x1b[20b\x1b[201~", {Paste{{"a[20b", "a[20b", 0}}}},
        {"paste of control bytes only", "\x1b[200~\x01\x1b\x7f\x1b[201~", {}},
        {"paste of a line end only", "\x1b[200~\r\n\x1b[201~", {Paste{{"\r\n", "", 0}}}},
    };
    return cases;
}

// Uses a new decoder and never runs its clock, so a sequence left open stays inside and gives no
// event.
Events decode(std::string_view bytes) {
    InputDecoder d;
    d.add(bytes);
    return d.take();
}

TEST(InputDecoder, SequencesGiveTheirEvents) {
    for (const Case &c : sequences()) EXPECT_EQ(decode(c.bytes), c.events) << c.name;
}

// Every truncated prefix of a sequence is only partial: nothing comes out
// before its last byte.
TEST(InputDecoder, EveryTruncatedPrefixIsPartial) {
    // The cuts stop one byte short of the end, and they fall inside characters too: あ is tried
    // after one and after two of its three bytes. Since `decode` lets no time pass, a partial
    // sequence is held here and not given up.
    for (const Case &c : sequences()) {
        std::string_view bytes = c.bytes;
        if (c.events.size() > 1 && std::holds_alternative<KeyBytes>(c.events[0])) continue;  // two keys
        for (std::size_t n = 1; n < bytes.size(); n++)
            EXPECT_EQ(decode(bytes.substr(0, n)), Events{}) << c.name << " cut at " << n;
    }
}

TEST(InputDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
    for (const Case &c : sequences()) {
        // One decoder reads the whole case, and its events are taken after each byte. An
        // unfinished sequence must therefore survive calls to `take` that return nothing.
        InputDecoder d;
        Events got;
        for (char b : c.bytes) {
            d.add(std::uint8_t(b));
            for (auto &e : d.take()) got.push_back(e);
        }
        EXPECT_EQ(got, c.events) << c.name;
    }
}

TEST(InputDecoder, LoneEscIsResolvedByTheClock) {
    // The argument is how long a lone Esc waits, in milliseconds. No real time passes in these
    // tests: `timeout` is told how much has gone by, so 49 leaves 1 to wait, and that last one
    // turns the held byte into the Esc key.
    InputDecoder d(50);
    d.add(0x1B);
    EXPECT_EQ(d.msUntilTimeout(), 50);
    d.timeout(49);
    EXPECT_EQ(d.take(), Events{});
    EXPECT_EQ(d.msUntilTimeout(), 1);
    d.timeout(1);
    EXPECT_EQ(d.take(), Events{key("\x1b")});
    // -1 means that nothing is pending and the caller need not wake up for the decoder.
    EXPECT_EQ(d.msUntilTimeout(), -1);
}

TEST(InputDecoder, ABytePushesTheEscClockBack) {
    InputDecoder d(50);
    d.add("\x1b[");
    // The two waits add up to 80, more than the 50 allowed, but the byte between them starts the
    // count again, so the sequence is still open when `~` completes it.
    d.timeout(40);
    d.add('1');
    d.timeout(40);
    d.add("~");
    EXPECT_EQ(d.take(), Events{}) << "Home";
    // The second Esc proves that the first stood alone, so the first comes out at once. The second
    // may still begin a sequence and waits its own 50.
    d.add("\x1b\x1b");
    EXPECT_EQ(d.take(), Events{key("\x1b")});
    d.timeout(50);
    EXPECT_EQ(d.take(), Events{key("\x1b")}) << "Esc pressed twice";
}

TEST(InputDecoder, BrokenSequencesAreDroppedNotTyped) {
    InputDecoder d(50);
    // When time runs out the whole sequence goes, and its digits do not come out as typed keys.
    d.add("\x1b[12");
    d.timeout(50);
    EXPECT_EQ(d.take(), Events{});
    d.add("\x1b[1\r");
    EXPECT_EQ(d.take(), Events{key("\r")}) << "a control byte ends the sequence and counts";
    // An overlong sequence is still read up to its final `~`. Giving up in the middle would turn
    // the remaining digits into keys; here `k` is the first one to count.
    d.add("\x1b[" + std::string(100, '1') + "~" + "k");
    EXPECT_EQ(d.take(), Events{key("k")});
    d.add("\xc3(");
    // C3 opens a two-byte character and `(` cannot continue it, so the broken character gives one
    // event and `(` is read afresh. The extra parentheses keep the preprocessor from splitting the
    // macro's argument at the comma inside the braces.
    EXPECT_EQ(d.take(), (Events{Unconvertible{}, key("(")}));
    // These are the first two bytes of a three-byte character. Once time runs out they count as
    // one lost character, not two.
    d.add("\xe3\x81");
    d.timeout(50);
    EXPECT_EQ(d.take(), Events{Unconvertible{}});
    // FF can begin no UTF-8 character, so there is nothing to wait for.
    d.add("\xff");
    EXPECT_EQ(d.take(), Events{Unconvertible{}});
}

TEST(InputDecoder, PasteWaitsForItsEndAndKeepsOnlyItsStartWhenHuge) {
    InputDecoder d(50);
    d.add("\x1b[200~abc");
    // One millisecond short of the limit the paste must still be open.
    d.timeout(InputDecoder::PASTE_QUIET_MS - 1);
    EXPECT_EQ(d.take(), Events{}) << "far longer than a lone Esc waits";
    EXPECT_EQ(d.msUntilTimeout(), 1);
    // With "abc" already held this makes PASTE_LIMIT + 3 bytes, so the last three are dropped. The
    // end bracket behind them must still be recognised, or the paste would stay open.
    d.add(std::string(InputDecoder::PASTE_LIMIT, 'x') + "\x1b[201~");
    Events got = d.take();
    ASSERT_EQ(got.size(), 1u);
    auto paste = std::get<Paste>(got[0]).text.text;
    EXPECT_EQ(paste.size(), InputDecoder::PASTE_LIMIT);
    EXPECT_EQ(paste.substr(0, 4), "abcx");
}

// The terminal lost the end bracket (or never sends one): after a quiet
// second the paste ends with what it held, and what follows is read again.
TEST(InputDecoder, APasteThatNeverEndsIsEndedByQuiet) {
    // Hides the outer `Case` within this test; here the bytes are what the decoder holds when the
    // terminal falls silent.
    struct Case {
        const char *name;
        std::string held;
        Events events;
    };
    const Case cases[] = {
        {"text", "\x1b[200~abc", {Paste{{"abc", "abc", 0}}}},
        {"cut inside the end bracket", "\x1b[200~ab\x1b[20", {Paste{{"ab", "ab", 0}}}},
        {"nothing", "\x1b[200~", {}},
    };
    for (const Case &c : cases) {
        InputDecoder d(50);
        d.add(c.held);
        // The paste's own limit applies, even where the input breaks off inside the end bracket
        // and looks like an unfinished escape sequence.
        EXPECT_EQ(d.msUntilTimeout(), InputDecoder::PASTE_QUIET_MS) << c.name;
        // Two halves show that quiet time adds up over calls. They reach the limit only while
        // PASTE_QUIET_MS is even; with an odd value the division would leave them one short.
        d.timeout(InputDecoder::PASTE_QUIET_MS / 2);
        d.timeout(InputDecoder::PASTE_QUIET_MS / 2);
        EXPECT_EQ(d.take(), c.events) << c.name;
        EXPECT_EQ(d.msUntilTimeout(), -1) << c.name;
        // An ordinary key and a click show that the decoder has left the paste and reads input
        // normally again.
        d.add("k\x1b[<0;5;3M");
        EXPECT_EQ(d.take(), (Events{key("k"), MouseReport{MouseAction::Press, 0, 4, 2}})) << c.name;
    }
}

// Whole reads as terminals sent them for a hover, a click and more hover:
// every report comes out, in order.
TEST(InputDecoder, ReadsRecordedFromTerminals) {
    const Case cases[] = {
        {"mlterm: hover, press and release in one read",
         "\x1b[<35;29;16M\x1b[<0;29;16M\x1b[<0;29;16m\x1b[<35;31;16M",
         {mouse(MA::Motion, ANY, 28, 15), mouse(MA::Press, 0, 28, 15), mouse(MA::Release, 0, 28, 15),
          mouse(MA::Motion, ANY, 30, 15)}},
        {"rxvt-unicode: hover before a click, and after it as a left-button motion",
         "\x1b[<31;32;16M\x1b[<0;32;16M\x1b[<0;32;16m\x1b[<32;40;16M",
         {mouse(MA::Motion, ANY, 31, 15), mouse(MA::Press, 0, 31, 15), mouse(MA::Release, 0, 31, 15),
          mouse(MA::Drag, 0, 39, 15)}},
    };
    for (const Case &c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.name;
}

// Wheel reports in pairs, as alacritty sends them: the first of a pair
// scrolls, its partner sent at once does not; a report after a pause, in the
// other direction or after other input is a notch of its own. A terminal
// sending one report a notch scrolls once for each.
TEST(InputDecoder, WheelReportsInPairsScrollOnceANotch) {
    // The reports carry a pointer position, but the roll events made from them do not.
    const std::string down = "\x1b[<65;17;12M", up = "\x1b[<64;17;12M";
    const EditKeyPress rollUp = edit(EDITKEY_ROLL_UP), rollDown = edit(EDITKEY_ROLL_DOWN);
    const struct {
        const char *name;
        bool pairs;
        std::vector<std::string> reads;  // with WHEEL_PAIR_MS of quiet after each but the last
        Events events;
    } cases[] = {
        {"three notches, each a pair in one read",
         true,
         {down + down, down + down, down + down},
         {rollUp, rollUp, rollUp}},
        {"a pair split over two reads", true, {}, {rollUp}},
        {"a pause parts two notches", true, {down, down}, {rollUp, rollUp}},
        {"the other direction is a notch", true, {down + up + up}, {rollUp, rollDown}},
        {"motion between two notches",
         true,
         {down + "\x1b[<35;18;12M" + down},
         {rollUp, mouse(MA::Motion, ANY, 17, 11), rollUp}},
        {"one report a notch elsewhere", false, {down + down + down}, {rollUp, rollUp, rollUp}},
    };
    for (const auto &c : cases) {
        InputDecoder d(InputDecoder::DEFAULT_ESC_MS, c.pairs);
        Events got;
        std::vector<std::string> reads = c.reads;
        // An empty list marks the split pair. A third of the pairing time passes before the second
        // report, so it still counts as the partner, and just one roll comes out.
        if (reads.empty()) {  // the partner a few milliseconds behind, as separate reads
            d.add(down);
            EXPECT_EQ(d.msUntilTimeout(), InputDecoder::WHEEL_PAIR_MS) << "the clock waits for the partner";
            d.timeout(InputDecoder::WHEEL_PAIR_MS / 3);
            d.add(down);
        }
        for (std::size_t i = 0; i < reads.size(); i++) {
            d.add(reads[i]);
            // The full pairing time passes between reads, so the next report starts a new notch.
            // Without this wait the two single reports in "a pause parts two notches" would count
            // as one pair.
            if (i + 1 < reads.size()) d.timeout(InputDecoder::WHEEL_PAIR_MS);
        }
        // Events are taken once, after the last read, which also checks that they queue up in
        // order. For down, up, up the first two each scroll, as the direction changed, and the
        // third is the partner of the second.
        for (auto &e : d.take()) got.push_back(e);
        EXPECT_EQ(got, c.events) << c.name;
    }
}

// ---- libtermkey reads the same keys the same way ----

class Termkey {
public:
    Termkey() {
        // An abstract instance has no file descriptor and reads just what is pushed into it.
        // NOSTART delays loading the terminfo strings until `termkey_start`, because the hook
        // below has no effect on strings that were loaded before it was set.
        tk_ = termkey_new_abstract("xterm", TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOSTART | TERMKEY_FLAG_CTRLC);
        // With xterm's terminfo it takes SGR reports for X10 ones unless key_mouse is hidden.
        termkey_hook_terminfo_getstr(tk_, &Termkey::hideKeyMouse, nullptr);
        termkey_start(tk_);
    }
    ~Termkey() { termkey_destroy(tk_); }
    // The object owns `tk_`; a copy would destroy it a second time.
    Termkey(const Termkey &) = delete;
    Termkey &operator=(const Termkey &) = delete;

    // libtermkey's reading as the editor's events.
    Events read(std::string_view bytes) {
        // The forced read in the loop below settles an unfinished sequence at once where the plain
        // call would ask for more bytes, so a lone Esc would come out as a key. The loop ends at
        // the first answer that is not a key.
        termkey_push_bytes(tk_, bytes.data(), bytes.size());
        Events out;
        TermKeyKey k;
        while (termkey_getkey_force(tk_, &k) == TERMKEY_RES_KEY) translate(k, out);
        return out;
    }

private:
    // Returning null makes libtermkey act as if the terminal description had no such entry; other
    // strings pass through unchanged.
    static const char *hideKeyMouse(const char *name, const char *value, void *) {
        return std::string_view(name) == "key_mouse" ? nullptr : value;
    }
    void translate(TermKeyKey &k, Events &out) {
        switch (k.type) {
        case TERMKEY_TYPE_UNICODE:
            // libtermkey gives Ctrl with a letter as the letter and a modifier. The low five bits
            // restore the control byte: z is 7A, and 7A & 1F is 1A, the byte the decoder passes on
            // for Ctrl+Z.
            if (k.modifiers & TERMKEY_KEYMOD_CTRL)
                out.push_back(key(std::string(1, char(k.code.codepoint & 0x1F))));
            else if (auto c = charset::utf8chartosjis(k.utf8); c.sjis)
                out.push_back(key(*c.sjis));
            else
                out.push_back(Unconvertible{});
            break;
        case TERMKEY_TYPE_KEYSYM:
            switch (k.code.sym) {
            case TERMKEY_SYM_UP: out.push_back(edit(EDITKEY_UP)); break;
            case TERMKEY_SYM_DOWN: out.push_back(edit(EDITKEY_DOWN)); break;
            case TERMKEY_SYM_LEFT: out.push_back(edit(EDITKEY_LEFT)); break;
            case TERMKEY_SYM_RIGHT: out.push_back(edit(EDITKEY_RIGHT)); break;
            case TERMKEY_SYM_INSERT: out.push_back(edit(EDITKEY_INS)); break;
            case TERMKEY_SYM_DELETE: out.push_back(edit(EDITKEY_DEL)); break;
            case TERMKEY_SYM_PAGEUP: out.push_back(edit(EDITKEY_ROLL_DOWN)); break;
            case TERMKEY_SYM_PAGEDOWN: out.push_back(edit(EDITKEY_ROLL_UP)); break;
            case TERMKEY_SYM_ENTER:
            case TERMKEY_SYM_KPENTER: out.push_back(key("\r")); break;
            case TERMKEY_SYM_TAB: out.push_back(key("\t")); break;
            // TERMKEY_SYM_DEL is the byte 7F, which the editor takes as Backspace. The Delete key
            // is TERMKEY_SYM_DELETE, handled above.
            case TERMKEY_SYM_BACKSPACE:
            case TERMKEY_SYM_DEL: out.push_back(key("\x08")); break;
            case TERMKEY_SYM_ESCAPE: out.push_back(key("\x1b")); break;
            // Keys such as Home give no event, which matches the empty lists in the table.
            default: break;
            }
            break;
        case TERMKEY_TYPE_MOUSE: {
            TermKeyMouseEvent ev;
            int button, line, col;
            termkey_interpret_mouse(tk_, &k, &ev, &button, &line, &col);
            // The wheel counts as buttons 4 and 5 here and has to be tested first, or it would
            // fall into the general press below. Buttons, columns and lines count from 1 in
            // libtermkey, hence the - 1 in the branches that follow.
            if (button == 4 && ev == TERMKEY_MOUSE_PRESS)
                out.push_back(edit(EDITKEY_ROLL_DOWN));
            else if (button == 5 && ev == TERMKEY_MOUSE_PRESS)
                out.push_back(edit(EDITKEY_ROLL_UP));
            else if (ev == TERMKEY_MOUSE_PRESS)
                out.push_back(mouse(MA::Press, button - 1, col - 1, line - 1));
            else if (ev == TERMKEY_MOUSE_DRAG)
                out.push_back(mouse(MA::Drag, button - 1, col - 1, line - 1));
            else if (ev == TERMKEY_MOUSE_RELEASE)
                out.push_back(mouse(MA::Release, button - 1, col - 1, line - 1));
            break;
        }
        case TERMKEY_TYPE_MODEREPORT: {
            int initial, mode, value;
            termkey_interpret_modereport(tk_, &k, &initial, &mode, &value);
            // A `?` marks a private mode. An ANSI mode report gives no event, as in the decoder.
            if (initial == '?') out.push_back(ModeReport{mode, value});
            break;
        }
        case TERMKEY_TYPE_POSITION: {
            int line, col;
            termkey_interpret_position(tk_, &k, &line, &col);
            // Nothing is subtracted, because a CursorReport keeps the numbers of the wire, which
            // count from 1.
            out.push_back(CursorReport{line, col});
            break;
        }
        default: break;
        }
    }
    TermKey *tk_;
};

// Where both read a sequence they agree. libtermkey knows no paste brackets,
// takes a cursor position report for F3 with modifiers, says nothing of
// motion with no button down, reads Esc then a key as one Alt chord and a
// side button's release as a release of no button, and here is not asked
// about X10 reports, the keypad or string replies.
TEST(InputDecoder, AgreesWithLibtermkey) {
    // These must match the names in the table letter for letter; a name that matches nothing
    // leaves its case in the comparison.
    const std::vector<std::string> skipped = {"Esc then a key",
                                              "SGR motion",
                                              "SGR motion without its flag, rxvt-unicode",
                                              "SGR motion without its flag or modifiers",
                                              "SGR release of no button",
                                              "X10 motion",
                                              "X10 left press",
                                              "X10 release",
                                              "keypad 7",
                                              "DCS reply",
                                              "cursor position report",
                                              "SGR forward button release means nothing"};
    int compared = 0;
    for (const Case &c : sequences()) {
        if (c.bytes.starts_with("\x1b[200~") || std::string_view(c.name).starts_with("OSC")) continue;
        if (std::find(skipped.begin(), skipped.end(), c.name) != skipped.end()) continue;
        // A new reader for each case, so that bytes left over from one cannot change the next.
        Termkey tk;
        EXPECT_EQ(decode(c.bytes), tk.read(c.bytes)) << c.name;
        compared++;
    }
    // Guards against skipping so much that the test passes without comparing anything; 42 of the
    // 65 cases get this far.
    EXPECT_GT(compared, 35);
}

}  // namespace
}  // namespace terminal
