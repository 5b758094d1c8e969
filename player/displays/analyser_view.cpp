#include "player/displays/views.h"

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
    const int up = static_cast<int>(std::lround(peak * (height - 1)));
    const int y = height - 1 - up;
    if (graphics) {
      canvas.hline(x0, x0 + barWidth - 1, y, Ink::Peak);
      canvas.hline(x0, x0 + barWidth - 1, y + 1, Ink::Peak);
    } else {
      // In the colour of the bar at its height: the cells of a row then share one colour,
      // where a mark of its own colour would change it twice in the row.
      canvas.hline(x0, x0 + barWidth - 1, y,
                   barInk(static_cast<float>(up - up % canvas.cellRows()) / height));
    }
  }
}

}  // namespace player
