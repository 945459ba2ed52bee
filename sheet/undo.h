// Undo: U, two snapshots of whole Sheet lines taken before an operation
// writes; and the deep history of every step, undone and redone one at a time.
#pragma once
#include <cstdint>

// Which snapshot undosave fills; an operation that writes twice takes both.
enum UndoSlot : int {
    UNDO_FIRST = 0,   // fills snapshot A and empties B
    UNDO_SECOND = 1,  // fills B, as any slot other than UNDO_FIRST does
};

// Lines in either order. A range it cannot hold stops the program (status 1).
void undosave(std::int16_t firstLine, std::int16_t lastLine, UndoSlot slot);
// Both snapshots dropped: an operation that cannot be undone ends the undo of
// the one before it.
void undoclear();
// Restores B, then A, and redraws.
void undo();

// The deep history beside U (Ctrl+Z and Ctrl+Y): one step back or forward.
// The cursor stays, the view moves only when the first line the step changed
// is not shown; with no step to take the bell rings.
void undostep();
void redostep();
