/*
 * Grows a box step by step from the window's centre, each one covering the last, so nothing has to
 * be erased between ticks.
 */
#include "kit/explode.h"

#include <algorithm>

#include "kit/cells.h"
#include "pc/timer.h"

namespace kit::detail {

Rect ExplodeBox(Rect box, int step) {
  int centreColumn = (box.left + box.right) / 2;
  int centreRow = (box.top + box.bottom) / 2;
  return {std::max(box.left, centreColumn - 5 * step), std::max(box.top, centreRow - 2 * step),
          std::min(box.right, centreColumn + 5 * step), std::min(box.bottom, centreRow + 2 * step)};
}

void Explode(Rect box, int style, uint8_t attribute) {
  int frame = FrameWidth(style);
  for (int step = 1;; ++step) {
    Rect r = ExplodeBox(box, step);
    // A box already reached at step 1, such as columns 10 to 20 and rows 5 to 9, gets no
    // animation.
    if (r == box) return;
    DrawBox(r, style, attribute);
    FillRect({r.left + frame, r.top + frame, r.right - frame, r.bottom - frame}, ' ', attribute);
    pc::timer().waitTick();
  }
}

}  // namespace kit::detail
