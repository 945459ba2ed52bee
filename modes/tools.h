// The drawing tools of dot mode and line mode beside their own drawing: a box
// between two corners, and the flood fill of an area. Each shows its preview
// on the pointer's cells until a click or Enter commits it, or Esc or a right
// click gives it up, and draws with the current character.
#pragma once

// B: the first corner picked as a cut picks its rectangle's start, then the
// box's outline follows the far corner; ruled lines join those under them.
void boxtool();
// F: the area under the pointer shows filled until the click.
void filltool();
