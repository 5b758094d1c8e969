#pragma once
// The three displays drawn into their canvases, each from what the listener hears now.

#include <cstdint>
#include <span>
#include <vector>

#include "player/analysis/spectrum.h"
#include "player/displays/canvas.h"
#include "player/heard_frame.h"

namespace player {

// The output's left and right channels side by side.
void drawOscilloscope(Canvas& canvas, std::span<const int16_t> output, int rate);
// One box a channel; `boxes` in cells, inside the canvas's area.
void drawChannelScopes(Canvas& canvas, const std::vector<CellRect>& boxes, const HeardFrame& heard);
// One bar a band, with its peak mark; as many bands as analyserBands() says.
void drawAnalyser(Canvas& canvas, const FallingLevels& levels);
int analyserBands(const Canvas& canvas);

// A trace of values -1 to 1 drawn as a connected line across [x0, x0 + values.size()) in
// the band of rows [top, top + rows).
void drawTrace(Canvas& canvas, int x0, int top, int rows, std::span<const float> low,
               std::span<const float> high, Ink ink);
// The frames a scope shows across `canvas`: the whole window in pixels; a text cell is a
// few dots wide, so text shows a quarter of it with a dot a cell and half with two, and a
// note's cycles stay apart instead of folding into a block.
int scopeWindowOn(const Canvas& canvas, int rate);
// The centre line of such a band: dotted across it in the graphics mode, a mark at each
// end in text.
void drawCentre(Canvas& canvas, int x0, int x1, int top, int rows);

}  // namespace player
