#include "player/analysis/scope.h"

#include <algorithm>

namespace player {

int scopeWindowFrames(int rate) { return std::max(16, rate * 23 / 1000); }

int scopeStart(std::span<const int16_t> output, int channel, int window) {
  const int frames = static_cast<int>(output.size() / 2);
  const int latest = frames - window;  // the newest start with a whole window after it
  if (latest <= 0) return 0;
  // Search back over half a window for a rising crossing (from below zero to zero or
  // above): a steady tone then always starts at the same phase, and what is shown stays
  // within a window and a half (35 ms) of what the device plays.
  const int earliest = std::max(1, latest - window / 2);
  for (int i = latest; i >= earliest; --i) {
    if (output[2 * (i - 1) + channel] < 0 && output[2 * i + channel] >= 0) return i;
  }
  return latest;
}

std::vector<ScopeColumn> scopeTrace(std::span<const int16_t> output, int channel, int columns,
                                    int window) {
  std::vector<ScopeColumn> trace(std::max(columns, 0));
  if (columns <= 0 || window <= 0) return trace;
  const int frames = static_cast<int>(output.size() / 2);
  const int start = scopeStart(output, channel, window);
  for (int c = 0; c < columns; ++c) {
    // Column c covers frames [first, last]; a column narrower than a frame shows the
    // frame under it.
    const int first = start + static_cast<int>(static_cast<int64_t>(c) * window / columns);
    const int last = std::max(
        first, start + static_cast<int>(static_cast<int64_t>(c + 1) * window / columns) - 1);
    int low = 32767, high = -32768, count = 0;
    int64_t sum = 0;
    for (int f = first; f <= last && f < frames; ++f) {
      const int v = output[2 * f + channel];
      low = std::min(low, v);
      high = std::max(high, v);
      sum += v;
      ++count;
    }
    if (count > 0)
      trace[c] = {low / 32768.0f, high / 32768.0f, static_cast<float>(sum) / count / 32768.0f};
  }
  return trace;
}

}  // namespace player
