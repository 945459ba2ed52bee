// The one loop of the phases in which a preview follows the pointer over the
// drawing area until a confirm or a cancel: the end point of a line run, the
// far corner of a rectangle, the placement of a Block and the drawing tools.
// A tool shows and removes its own preview and acts on the end; the loop
// polls, keeps the preview on the pointer's cell, does what the rules say off
// the drawing area, and tells how the phase ended.
#pragma once
#include <cstdint>

#include "input/zones.h"

// A tool's preview on the screen (the Sheet stays as it is).
class FollowPreview {
public:
    // The preview for the drawing-area cell (x, y), where none is shown.
    virtual void show(std::int16_t x, std::int16_t y) = 0;
    // The preview shown for (x, y) taken off the screen.
    virtual void hide(std::int16_t x, std::int16_t y) = 0;

protected:
    ~FollowPreview() = default;
};

// What a pass does while the pointer is off the drawing area.
enum FollowAway : int {
    // The drawing area is redrawn: the preview is gone until the pointer is back.
    AWAY_CLEARS,
    // The drawing area is redrawn with the preview kept at its last cell.
    AWAY_KEEPS,
    // On a scroll zone the view scrolls one line a pass (each pass ends at a
    // paced idle point, so the machine paces it); elsewhere as AWAY_CLEARS.
    AWAY_SCROLLS,
};

// What the pass of the ending poll still does.
enum FollowEndPass : int {
    END_PASS_NONE,      // nothing: the tool acts at once
    END_PASS_FOLLOWED,  // the preview moves to the ending cell when it is in the area, then as any pass
    END_PASS_MARKED,    // the pass is only marked as one
};

struct FollowRules {
    const HotZone *zones;  // the KEY_DRAW_AREA zone of this table is the drawing area
    FollowAway away;
    bool showPointer;  // the pointer is shown after every pass (else it stays as the tool left it)
    FollowEndPass endPass;
};

// Where the phase stands: the pointer cell and the cell the preview is shown
// for; when it ends, the presses of the ending poll (left ones in `accept`,
// right ones in `cancel`; Enter and Esc count one each).
struct FollowState {
    std::int16_t x, y;
    bool shown;
    std::int16_t shownX, shownY;
    std::int16_t cancel = 0, accept = 0;
    bool inside = false;  // (x, y) lies in the drawing area

    // A count of 2 or more (two clicks between two polls) is neither a
    // confirm nor a cancel.
    bool confirmed() const { return accept == 1; }
    bool cancelled() const { return cancel == 1; }
    // The preview shown, if any, taken off the screen.
    void hide(FollowPreview &preview);
};

// The pointer cell (x, y) with the preview shown for (shownX, shownY).
FollowState followfrom(std::int16_t x, std::int16_t y, std::int16_t shownX, std::int16_t shownY);
// The pointer cell (x, y) with no preview shown yet.
FollowState followfrom(std::int16_t x, std::int16_t y);
// Follows the pointer until a poll reports a press, Enter or Esc.
void followpointer(FollowPreview &preview, const FollowRules &rules, FollowState &state);

// The drawing area redrawn from the Sheet, which takes every preview off it.
void redrawarea();

// A first point: a click or Enter in the drawing area of `zones`, the view
// scrolling on its scroll keys and zones meanwhile and Q redrawing. False,
// with (x, y) the cell of the cancel, when the user cancels.
bool pickpoint(std::int16_t &x, std::int16_t &y, const HotZone *zones);
