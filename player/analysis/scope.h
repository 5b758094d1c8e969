#pragma once
// The oscilloscope's trace of one output channel: a short window of the latest frames,
// started at a rising zero crossing so that a steady tone stands still on the screen,
// and reduced to one low/high pair per screen column.

#include <cstdint>
#include <span>
#include <vector>

namespace player {

// The lowest, highest and mean value of the frames under one column, -1 to 1.
struct ScopeColumn {
  float low = 0, high = 0, mean = 0;
  friend bool operator==(ScopeColumn, ScopeColumn) = default;
};

// How many frames one scope window shows at `rate` (about 23 ms).
int scopeWindowFrames(int rate);

// The trace of `channel` (0 left, 1 right) of the interleaved stereo `output`, oldest
// frame first, across `columns` columns showing `window` frames. The window ends at most
// half a window before the newest frame: it starts at the newest rising zero crossing
// that leaves a whole window after it, or, with none, at the newest full window. Short output
// is shown from its start; missing frames are silence.
std::vector<ScopeColumn> scopeTrace(std::span<const int16_t> output, int channel, int columns,
                                    int window);

// The frame index (into the channel's frames) where scopeTrace's window starts.
int scopeStart(std::span<const int16_t> output, int channel, int window);

}  // namespace player
