// The unsaved-changes confirmation that Quit and Load put on the prompt row.
#pragma once

// The question askdiscard puts.
enum DiscardKind : int {
    DISCARD_BEFORE_QUIT = 0,
    DISCARD_BEFORE_LOAD = 1,
};

// The answer of a yes-or-no question.
enum Answer : int {
    ANSWER_NO = 0,
    ANSWER_YES = 9,
};

// Asks whether unsaved changes may be thrown away; only Y and N answer.
Answer askdiscard(DiscardKind kind);
