#pragma once
// The exploding opening: a framed, blanked box grows from the window's centre by 5
// columns and 2 rows on each side per step, one timer tick apart, each side stopping at
// the window's own edge.

#include "kit/state.h"

namespace kit::detail {

// The box of step `step` (1, 2, ...) for a window with box `box`.
Rect ExplodeBox(Rect box, int step);
// Draws the steps before the window itself (the step that reaches the box is the
// window's own drawing, left to the caller).
void Explode(Rect box, int style, uint8_t attribute);

}  // namespace kit::detail
