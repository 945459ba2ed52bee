// The input line editor: one line of Shift-JIS text typed into a field of one
// screen row, with insert and overwrite, double-byte characters as units and a
// ten-entry history browsed with cursor up and down. Text entry and the file
// prompts read their lines with it.
#pragma once
#include <cstdint>

#include "core/bytes.h"
#include "core/state.h"

// The byte classes of a line: one per byte of a field.
inline constexpr int LINE_CLASSES = 80;

// Reads a line into `text` (which offers its start contents and must hold
// `length` + 1 bytes, zeroed beyond the offered text) in the field of `length`
// cells at (column, row); the text holds at most length - 1 bytes, or the
// offered text when that is longer (it can shrink, not grow). Returns the
// number of bytes entered: 0 for Esc or an empty line. A non-empty line is
// pushed onto `history`.
std::int16_t lineedit(char *text, std::int16_t column, std::int16_t row, std::int16_t length,
                      char *const history[HISTORY_ENTRIES]);
// Entry 0 <- s (cut to what an entry holds, at a whole character); the oldest
// entry is dropped.
void pushhistory(const char *s, char *const history[HISTORY_ENTRIES]);

// Helpers on NUL-terminated byte strings.
// Inserts `byte` at index i (at most the string length, where it is appended).
void insbyte(char *s, char byte, int i);
// Removes the byte at index i when i is below the string length.
void delbyte(char *s, int i);
void zerofill(void *buffer, int n);
// Empties `length` entries of `classes`, then classes the text's bytes by a
// scan from its start; positions beyond the text stay BYTE_SINGLE, which the
// editor never reads there.
void byteclasses(const char *text, ByteClass classes[LINE_CLASSES], int length);
// The number of bytes of `s` that fit in `room` bytes without cutting a
// double-byte character.
int wholecharacters(const char *s, int room);
