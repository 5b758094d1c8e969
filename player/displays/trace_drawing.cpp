#include "player/displays/views.h"

#include <algorithm>

#include "player/analysis/scope.h"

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

int scopeWindowOn(const Canvas& canvas, int rate) {
  const int window = scopeWindowFrames(rate);
  if (canvas.displayClass() == DisplayClass::Graphics) return window;
  return window / (4 / canvas.cellColumns());
}

void drawCentre(Canvas& canvas, int x0, int x1, int top, int rows) {
  const int y = Canvas::rowOf(0, top, rows);
  if (canvas.displayClass() == DisplayClass::Graphics) {
    for (int x = x0; x <= x1; x += 4) canvas.set(x, y, Ink::Centre);
    return;
  }
  // A cell takes one colour: a line across would turn grey and back in every cell the
  // trace leaves and enters, a colour change in each, every frame. A cell's width of
  // dots at each end marks the zero instead.
  const int mark = std::min(canvas.cellColumns(), x1 - x0 + 1);
  for (int i = 0; i < mark; ++i) {
    canvas.set(x0 + i, y, Ink::Centre);
    canvas.set(x1 - i, y, Ink::Centre);
  }
}

}  // namespace player
