#include "player/displays/views.h"

#include "player/analysis/scope.h"

namespace player {

void drawOscilloscope(Canvas& canvas, std::span<const int16_t> output, int rate) {
  canvas.clear();
  const bool graphics = canvas.displayClass() == DisplayClass::Graphics;
  const int half = canvas.width() / 2;
  const int window = scopeWindowOn(canvas, rate);
  for (int channel = 0; channel < 2; ++channel) {
    // Graphics: a frame with a pixel of room inside; text: a blank column between the two.
    const int x0 = channel * half;
    const int x1 = x0 + half - 1;
    int left = x0, right = x1 - 1, top = 0, rows = canvas.height();
    if (graphics) {
      canvas.outline(x0 + 1, 0, x1 - 1, canvas.height() - 1, Ink::Frame);
      left = x0 + 3, right = x1 - 3, top = 2, rows = canvas.height() - 4;
    }
    if (right < left || rows <= 0) continue;
    drawCentre(canvas, left, right, top, rows);
    const std::vector<ScopeColumn> trace = scopeTrace(output, channel, right - left + 1, window);
    std::vector<float> low(trace.size()), high(trace.size());
    // Pixels show every frame's extremes; a text column spans many frames, and their
    // mean draws a line where the extremes would fill a band.
    for (size_t i = 0; i < trace.size(); ++i) {
      low[i] = graphics ? trace[i].low : trace[i].mean;
      high[i] = graphics ? trace[i].high : trace[i].mean;
    }
    drawTrace(canvas, left, top, rows, low, high, channel == 0 ? Ink::Left : Ink::Right);
  }
}

}  // namespace player
