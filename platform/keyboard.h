// The MS-DOS keyboard as the PC-9801 provides it: the type-ahead buffer read by
// INT 21h functions 07h, 08h, 0Bh and 0Ch, and the programmable strings of the
// eight editing keys (INT DCh, CL = 0Ch / 0Dh), 6 bytes each.
//
// Byte 03h is an ordinary byte: the machine has no Ctrl+C break handling, so no
// key can end the program behind the editor's back.
//
// What does not fit in the 16-key buffer waits in the host queue and enters as
// the program takes keys.
//
// A paste (the terminal's bracketed paste) is a facility of this machine: it
// waits in the host queue as one piece behind the keys before it, and the
// keys after it wait behind it. When it reaches the front the program may
// take it whole (takePaste); a key read that must wait (07h, 08h) types it
// instead, as the keys of its characters; a key test (0Bh) does not see it,
// so a loop that only looks for commands never takes a paste for keys. One
// that nobody took during a whole pass of the program is dropped at the next
// idle point (Machine::idle), so the keys behind it come through.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// Key numbers of the programmable editing keys.
enum EditKey : int {
    EDITKEY_ROLL_UP = 0x15,
    EDITKEY_ROLL_DOWN = 0x16,
    EDITKEY_INS = 0x17,
    EDITKEY_DEL = 0x18,
    EDITKEY_UP = 0x19,
    EDITKEY_LEFT = 0x1A,
    EDITKEY_RIGHT = 0x1B,
    EDITKEY_DOWN = 0x1C,
};
inline constexpr int EDITKEY_FIRST = 0x15;
inline constexpr int EDITKEY_COUNT = 8;
inline constexpr int KEYSTRING_BYTES = 6;

using KeyString = std::array<std::uint8_t, KEYSTRING_BYTES>;
using KeyStrings = std::array<KeyString, EDITKEY_COUNT>;

// Pasted text in two forms: `text`, Shift-JIS with its line ends as they came
// (CR LF, LF or CR) and its tabs, other control characters left out and a
// character Shift-JIS lacks as 〓 (81h ACh), counted in `unconverted`; and
// `typed`, the same characters as keys typed, every control character and
// every character Shift-JIS lacks left out.
struct PastedText {
    std::string text, typed;
    std::size_t unconverted = 0;
    bool operator==(const PastedText &) const = default;
};
PastedText pastedfromutf8(std::string_view utf8);

// The lines of a paste taken, one after the other, each without its line end
// (CR LF, LF and CR alike); a line end at the very end starts no line.
class PasteLines {
public:
    explicit PasteLines(std::string text = {}, std::size_t unconverted = 0)
        : text_(std::move(text)), unconverted_(unconverted) {}
    std::optional<std::string_view> next();
    std::size_t unconverted() const { return unconverted_; }

private:
    std::string text_;
    std::size_t unconverted_;
    std::size_t pos_ = 0;
};

class Keyboard {
public:
    static constexpr std::size_t BUFFER_KEYS = 16;

    // The strings the keys carry when the machine starts (documented in the README).
    static KeyStrings defaultStrings();

    explicit Keyboard(const KeyStrings &strings = defaultStrings());

    // DOS side.
    bool waiting() const { return !buffer_.empty(); }  // 0Bh
    void flush();                                      // 0Ch
    std::optional<std::uint8_t> take();                // 07h / 08h when a key waits
    // A paste at the front, with no key before it.
    bool pasteWaiting() const;
    std::optional<PastedText> takePaste();
    // The paste at the front becomes the keys of its characters; the count
    // of characters it lost, 0 also when none waits.
    std::size_t typePaste();
    void dropPaste() { takePaste(); }
    void getString(int key, std::uint8_t out[KEYSTRING_BYTES]) const;
    void setString(int key, const std::uint8_t in[KEYSTRING_BYTES]);

    // Host side: bytes typed, or an editing key that sends its current string
    // up to the first 00h.
    void enter(std::string_view bytes);
    void enter(std::uint8_t byte);
    void press(EditKey key);
    void paste(PastedText text);

    std::size_t buffered() const { return buffer_.size(); }
    std::size_t queued() const { return hostQueue_.size(); }

private:
    void refill();
    std::optional<PastedText> popPaste();

    std::deque<std::uint8_t> buffer_;
    // A byte typed, or the place of the next paste of pastes_ among them.
    struct Queued {
        std::uint8_t byte;
        bool paste;
    };
    std::deque<Queued> hostQueue_;
    std::deque<PastedText> pastes_;
    KeyStrings strings_;
};
