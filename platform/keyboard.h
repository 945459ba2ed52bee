// The MS-DOS keyboard as the PC-9801 provides it: the type-ahead buffer read by
// INT 21h functions 07h, 08h, 0Bh and 0Ch, and the programmable strings of the
// eight editing keys (INT DCh, CL = 0Ch / 0Dh), 6 bytes each.
//
// Byte 03h is an ordinary byte: the machine has no Ctrl+C break handling, so no
// key can end the program behind the editor's back.
//
// What does not fit in the 16-key buffer waits in the host queue and enters as
// the program takes keys.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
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
    void getString(int key, std::uint8_t out[KEYSTRING_BYTES]) const;
    void setString(int key, const std::uint8_t in[KEYSTRING_BYTES]);

    // Host side: bytes typed, or an editing key that sends its current string
    // up to the first 00h.
    void enter(std::string_view bytes);
    void enter(std::uint8_t byte);
    void press(EditKey key);

    std::size_t buffered() const { return buffer_.size(); }
    std::size_t queued() const { return hostQueue_.size(); }

private:
    void refill();

    std::deque<std::uint8_t> buffer_;
    std::deque<std::uint8_t> hostQueue_;
    KeyStrings strings_;
};
