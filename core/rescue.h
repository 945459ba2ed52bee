// The drawing in its file form, offered to the machine for a host that has to
// end without the editor's help (a signal, an error end).
#pragma once

// Hands the machine a rescue that gives the file form while there are unsaved
// changes and the Sheet is still held.
void registerrescue();
