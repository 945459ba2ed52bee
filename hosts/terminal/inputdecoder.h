// The terminal's input bytes as events for the emulated keyboard and mouse.
//
// Pure: bytes go in through add(), the caller's clock through timeout(), events
// come out of take(). A lone ESC stays pending until the Esc time has passed
// with no further byte, because the same byte starts every key sequence; a
// bracketed paste until its end bracket or a second with no input.
//
// What the terminal sends is read in the xterm conventions: CSI and SS3 keys
// (any modifier parameters ignored), SGR mouse reports (mode 1006) and the
// older X10 form for terminals without it, cursor position reports and private mode
// reports, bracketed paste, and UTF-8 text. Sequences that mean nothing to the editor (function
// keys, focus reports, string replies) are swallowed whole, so their bytes
// never reach the editor as typed keys.
//
// A table of our own rather than libtermkey: the editor needs few sequences,
// but needs paste brackets and cursor position reports read before anything
// else, SGR mouse without terminfo's key_mouse getting in the way, motion
// with no button down told from a release, and the same reading whatever
// TERM says. The tests check that both read alike where both read a sequence.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"

namespace terminal {

// One key as the DOS keyboard delivers it: one byte, or the two bytes of a
// double-byte character (lead first).
struct KeyBytes {
    std::string bytes;
    bool operator==(const KeyBytes &) const = default;
};

// A PC-9801 editing key, which delivers its current key string.
struct EditKeyPress {
    EditKey key;
    bool operator==(const EditKeyPress &) const = default;
};

enum class MouseAction { Press, Release, Drag, Motion };

// A mouse report at a terminal cell (0-based). Buttons as the terminal numbers
// them: 0 left, 1 middle, 2 right; ANY_BUTTON where the report does not say
// (an X10 release, motion with no button down).
struct MouseReport {
    static constexpr int ANY_BUTTON = -1;
    MouseAction action;
    int button;
    int col, row;
    bool operator==(const MouseReport &) const = default;
};

// A bracketed paste, its text in Shift-JIS (see PastedText): the machine's
// keyboard takes it as one piece, never as command keys.
struct Paste {
    PastedText text;
    bool operator==(const Paste &) const = default;
};

// The answer to a cursor position request (1-based, as the terminal sends it).
struct CursorReport {
    int row, col;
    bool operator==(const CursorReport &) const = default;
};

// The answer to a request for the state of a private mode (DECRQM): 0 the
// mode is not known, 1 set, 2 reset, 3 always set, 4 always reset.
struct ModeReport {
    int mode, value;
    bool operator==(const ModeReport &) const = default;
};

// The answer to a request for the cursor's colour (OSC 12 with "?"): the
// value as the terminal gave it, only letters, digits and "#", ":", "/", "."
// (rgb:ffff/8080/0000, say), so that it can be sent back.
struct CursorColourReport {
    std::string name;
    bool operator==(const CursorColourReport &) const = default;
};

// Typed or pasted text that Shift-JIS cannot hold (or malformed UTF-8): the
// bell rings instead.
struct Unconvertible {
    bool operator==(const Unconvertible &) const = default;
};

using InputEvent = std::variant<KeyBytes, EditKeyPress, MouseReport, Paste, CursorReport, ModeReport,
                                CursorColourReport, Unconvertible>;

class InputDecoder {
public:
    static constexpr int DEFAULT_ESC_MS = 50;
    // A paste longer than this keeps only its start: the Sheet holds 4000 bytes.
    static constexpr std::size_t PASTE_LIMIT = 65536;
    // A paste whose end bracket has not come after this long with no input
    // is taken as ended (its end was lost), so later input is read again.
    static constexpr int PASTE_QUIET_MS = 1000;

    // A terminal that reports each wheel notch twice (alacritty on X11 sends
    // one report for the wheel button's press and one for its release)
    // sends the second at once; one that came later is a notch of its own.
    static constexpr int WHEEL_PAIR_MS = 30;

    // `wheelPairs`: wheel reports come in pairs, one notch each.
    explicit InputDecoder(int escMs = DEFAULT_ESC_MS, bool wheelPairs = false);

    void add(std::uint8_t byte);
    void add(std::string_view bytes);
    // `elapsedMs` more milliseconds passed with no input.
    void timeout(int elapsedMs);
    // Milliseconds of quiet after which timeout() resolves what is pending;
    // -1 when nothing waits on the clock.
    int msUntilTimeout() const;

    std::vector<InputEvent> take();

private:
    enum class State { Ground, Esc, Csi, Ss3, String, StringEsc, X10, Utf8, Paste };

    void ground(std::uint8_t byte);
    void esc(std::uint8_t byte);
    void csi(std::uint8_t byte);
    void utf8(std::uint8_t byte);
    void paste(std::uint8_t byte);
    void finishCsi(std::uint8_t final);
    void finishX10();
    void finishOsc();
    void finishPaste();
    void sgrMouse(bool release);
    void mouse(int code, int col, int row, bool release);
    void wheel(EditKey key);
    void ss3(std::uint8_t final);
    template <class Event>
    void emit(Event event) {
        wheelPartner_.reset();  // the partner of a wheel report comes next or never
        events_.emplace_back(std::in_place_type<Event>, std::move(event));
    }
    void key(std::uint8_t byte) { emit(KeyBytes{std::string(1, char(byte))}); }
    void storePaste(std::uint8_t byte);
    // Quiet milliseconds after which what is pending is resolved.
    int quietLimit() const { return state_ == State::Paste ? PASTE_QUIET_MS : escMs_; }

    int escMs_;
    int waited_ = 0;
    State state_ = State::Ground;
    std::string seq_;   // CSI parameters and intermediates, X10 bytes, UTF-8 bytes, an OSC string
    bool osc_ = false;  // the string being read is an OSC, kept in seq_
    std::size_t utf8Need_ = 0;
    std::string paste_;
    std::size_t pasteEndMatched_ = 0;
    std::vector<InputEvent> events_;
    bool wheelPairs_;
    // The roll key of a wheel report whose partner may still come, and for
    // how long it has waited.
    std::optional<EditKey> wheelPartner_;
    int wheelWaited_ = 0;
};

}  // namespace terminal
