#include "player/displays/views.h"

#include <algorithm>
#include <cmath>

#include "player/analysis/channel_scope.h"
#include "player/analysis/scope.h"

namespace player {
namespace {

// The voice from its first rising zero crossing on, within the sample frames one window
// spans: a note's wave then stands still from frame to frame, as on a triggered scope,
// and only a change of the wave changes dots. The crossing is a sample frame of the
// sample's own, so the place does not wander with the play position's fractions.
ChannelVoice triggered(ChannelVoice voice, int window) {
  const int span = std::min(4096, static_cast<int>(voice.step * window) + 2);
  ChannelVoice probe = voice;
  probe.step = 1;
  probe.position = std::floor(voice.position);
  const std::vector<float> samples = channelTrace(probe, span, span);  // one a sample frame
  for (int i = 1; i < span; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      voice.position = probe.position + i;
      break;
    }
  }
  return voice;
}

}  // namespace

void drawChannelScopes(Canvas& canvas, const std::vector<CellRect>& boxes,
                       const HeardFrame& heard) {
  canvas.clear();
  const bool graphics = canvas.displayClass() == DisplayClass::Graphics;
  const int cellWidth = canvas.cellColumns(), cellHeight = canvas.cellRows();
  const CellRect area = canvas.area();
  const int window = scopeWindowOn(canvas, heard.rate);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const CellRect& box = boxes[i];
    const int x0 = (box.left - area.left) * cellWidth, y0 = (box.top - area.top) * cellHeight;
    const int x1 = x0 + box.columns * cellWidth - 1, y1 = y0 + box.rows * cellHeight - 1;
    // Graphics: a framed box with room inside; text: a line of dots down its left side,
    // the trace from the next cell on (a cell shows one colour).
    int left = x0 + cellWidth, right = x1, top = y0, rows = y1 - y0 + 1;
    if (graphics) {
      canvas.outline(x0 + 1, y0 + 1, x1 - 1, y1 - 1, Ink::Frame);
      left = x0 + 3, right = x1 - 3, top = y0 + 3, rows = y1 - y0 - 5;
    } else {
      canvas.vline(x0, y0, y1, Ink::Frame);
    }
    if (right < left || rows <= 0) continue;
    drawCentre(canvas, left, right, top, rows);
    if (!heard.module || !heard.frame) continue;
    const ChannelVoice voice =
        channelVoice(*heard.module, *heard.frame, static_cast<int>(i), heard.rate);
    if (!voice.sample) continue;
    const std::vector<float> trace =
        channelTrace(triggered(voice, window), right - left + 1, window);
    drawTrace(canvas, left, top, rows, trace, trace, Ink::Channel);
  }
}

}  // namespace player
