// Text entry: a line typed at the prompt becomes a Block in the clipboard,
// placed with the pointer as a pasted Block is; written horizontally,
// vertically, or one character at a time.
#pragma once
#include <cstdint>

#include "core/state.h"

// The kinds of text, as their keys in the submenu; ed.textSubMode holds the
// last one chosen.
enum TextKind : std::uint8_t {
    TEXT_HORIZONTAL = 'Y',
    TEXT_VERTICAL = 'T',
    TEXT_SINGLE = 'S',
};

// Prompts for lines until an empty one or Esc, placing each as `kind` says
// (another byte places nothing); then dot mode.
EditorMode textentry(std::uint8_t kind);
// The submenu of the three kinds; the kind used becomes textSubMode. Returns
// when the user leaves it with Q or Esc.
void textmenu();
