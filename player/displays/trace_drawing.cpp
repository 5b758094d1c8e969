/*
 * Draws a trace and its centre line into a band of a canvas, both placing values with
 * Canvas::rowOf() so that they line up.
 */
#include "player/displays/views.h"

#include <algorithm>

namespace player {

// `high` must hold at least as many values as `low`, whose size sets the number of columns.
void drawTrace(Canvas& canvas, int x0, int top, int rows, std::span<const float> low,
               std::span<const float> high, Ink ink) {
  int previousTop = 0, previousBottom = 0;
  for (size_t i = 0; i < low.size(); ++i) {
    int y0 = Canvas::rowOf(high[i], top, rows);
    int y1 = Canvas::rowOf(low[i], top, rows);
    // Rows grow downwards: after a column on rows 2 to 3, one on rows 6 to 7 is drawn from 3 to 7.
    if (i > 0) {
      // Reach back to the previous column so that the trace is one line.
      if (y0 > previousBottom) y0 = previousBottom;
      if (y1 < previousTop) y1 = previousTop;
    }
    canvas.vline(x0 + static_cast<int>(i), y0, y1, ink);
    // Keeps the column's own rows, not the stretched ones, or each stretch would carry on into the
    // next column.
    previousTop = Canvas::rowOf(high[i], top, rows);
    previousBottom = Canvas::rowOf(low[i], top, rows);
  }
}

void drawCentre(Canvas& canvas, int x0, int x1, int top, int rows) {
  const int y = Canvas::rowOf(0, top, rows);
  const int stride = canvas.displayClass() == DisplayClass::Graphics ? 4 : 1;
  for (int x = x0; x <= x1; x += stride) canvas.set(x, y, Ink::Centre);
}

}  // namespace player
