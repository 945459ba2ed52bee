// The one vocabulary of one-byte command keys that the readers hand the modes,
// menus and prompts: the event codes, digits and upper-case letters.
#pragma once
#include <cstdint>

inline constexpr std::uint8_t KEY_ENTER = 13;
// Ctrl+Y and Ctrl+Z: the deep history's redo and undo in the drawing modes.
inline constexpr std::uint8_t KEY_REDO_STEP = 0x19;
inline constexpr std::uint8_t KEY_UNDO_STEP = 0x1A;
inline constexpr std::uint8_t KEY_SCROLL_DOWN = 18;
inline constexpr std::uint8_t KEY_SCROLL_UP = 24;
inline constexpr std::uint8_t KEY_ESC = 27;
// Ctrl+C: the clipboard, or the drawing, to the desktop's clipboard.
inline constexpr std::uint8_t KEY_COPY_OUT = 0x03;
inline constexpr std::uint8_t KEY_RIGHT = 28;
inline constexpr std::uint8_t KEY_LEFT = 29;
inline constexpr std::uint8_t KEY_UP = 30;
inline constexpr std::uint8_t KEY_DOWN = 31;
inline constexpr std::uint8_t KEY_NONE = '*';
// The picker of the drawing modes: the K key, and a middle click at its cell.
inline constexpr std::uint8_t KEY_PICK = 'K';
inline constexpr std::uint8_t KEY_DRAW_AREA = 255;
// getcommand took a paste (platform/keyboard.h); like KEY_DRAW_AREA it comes
// only from what it stands for, never from a typed byte.
inline constexpr std::uint8_t KEY_PASTE = 254;
