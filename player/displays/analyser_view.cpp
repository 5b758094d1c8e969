#include "player/displays/views.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

// Bars change colour up their height: green, then yellow, then red near full scale.
Ink barInk(float height) {
  if (height < 0.55f) return Ink::BarLow;
  if (height < 0.8f) return Ink::BarMid;
  return Ink::BarHigh;
}

}  // namespace

int analyserBands(const Canvas& canvas) { return canvas.area().columns; }

void drawAnalyser(Canvas& canvas, const FallingLevels& levels) {
  canvas.clear();
  const bool graphics = canvas.displayClass() == DisplayClass::Graphics;
  const int bands = static_cast<int>(levels.bars().size());
  if (bands == 0) return;
  const int height = canvas.height();
  // Graphics: each bar 6 pixels wide with a 2-pixel gap; text: one column of dots.
  const int pitch = canvas.width() / bands;
  const int barWidth = graphics ? pitch - 2 : pitch;
  for (int b = 0; b < bands; ++b) {
    const int x0 = b * pitch;
    const int bar = static_cast<int>(std::lround(levels.bars()[b] * height));
    for (int d = 0; d < bar; ++d) {
      const int y = height - 1 - d;
      // Text cells take one colour for all their dots: the colour changes a cell at a time.
      const int step = graphics ? d : d - d % canvas.cellRows();
      canvas.hline(x0, x0 + barWidth - 1, y, barInk(static_cast<float>(step) / height));
    }
    const float peak = levels.peaks()[b];
    if (peak <= 0) continue;
    if (graphics) {
      const int y = height - 1 - static_cast<int>(std::lround(peak * (height - 1)));
      canvas.hline(x0, x0 + barWidth - 1, y, Ink::Peak);
      canvas.hline(x0, x0 + barWidth - 1, y + 1, Ink::Peak);
      continue;
    }
    // Text: the lowest dot row of the cell the peak reaches, so that a falling peak
    // changes its cell only as it leaves it; in the colour of the bar at that height, so
    // that the cells of a row share one colour (a mark of its own colour would change it
    // twice in the row).
    const int cell = canvas.cellRows();
    const int up = std::min(height - 1, static_cast<int>(peak * (height - 1)) / cell * cell);
    canvas.hline(x0, x0 + barWidth - 1, height - 1 - up, barInk(static_cast<float>(up) / height));
  }
}

}  // namespace player
