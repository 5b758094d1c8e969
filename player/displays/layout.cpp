#include "player/displays/layout.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr int kMaxChannels = 64;
constexpr int kMinBoxColumns = 3;
// The box shape the grid aims at, width over height in pixels.
constexpr double kBoxAspect = 2.5;

// Splits `body` into `n` rows by weight, top down.
std::vector<CellRect> split(CellRect body, const std::vector<int>& weights) {
  int total = 0;
  for (int w : weights) total += w;
  std::vector<CellRect> parts;
  int top = body.top, used = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    used += weights[i];
    const int bottom = body.top + body.rows * used / total;
    parts.push_back({body.left, top, body.columns, bottom - top});
    top = bottom;
  }
  return parts;
}

std::vector<CellRect> grid(CellRect area, int channels) {
  std::vector<CellRect> boxes;
  if (channels <= 0 || area.empty()) return boxes;
  int bestColumns = 0;
  double bestScore = 0;
  // For each number of grid rows the fewest columns that hold every channel, so that no
  // column or row of the grid stays empty.
  for (int r = 1; r <= std::min(channels, area.rows); ++r) {
    const int c = (channels + r - 1) / r;
    const int w = area.columns / c, h = area.rows / r;
    if (w < kMinBoxColumns) continue;
    const double score = std::abs(std::log(w * 8.0 / (h * 14.0) / kBoxAspect));
    if (bestColumns == 0 || score < bestScore) bestColumns = c, bestScore = score;
  }
  if (bestColumns == 0) {
    // More channels than fit: as many boxes of the smallest size as the area holds.
    bestColumns = std::max(1, area.columns / kMinBoxColumns);
    channels = std::min(channels, bestColumns * area.rows);
  }
  const int gridRows = (channels + bestColumns - 1) / bestColumns;
  for (int i = 0; i < channels; ++i) {
    const int c = i % bestColumns, r = i / bestColumns;
    const int x0 = area.left + area.columns * c / bestColumns;
    const int x1 = area.left + area.columns * (c + 1) / bestColumns;
    const int y0 = area.top + area.rows * r / gridRows;
    const int y1 = area.top + area.rows * (r + 1) / gridRows;
    boxes.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return boxes;
}

}  // namespace

BodySplit splitBody(const pkg::Answers& answers, CellRect body, bool graphics) {
  const int displays =
      int{answers.oscilloscope} + int{answers.channelOscilloscopes} + int{answers.spectrumAnalyser};
  if (displays == 0) return {body, {}};
  // Rows for one, two and three displays.
  static constexpr int kTextRows[] = {5, 7, 8};
  static constexpr int kGraphicsRows[] = {4, 6, 7};
  const int rows = std::min(body.rows / 2, (graphics ? kGraphicsRows : kTextRows)[displays - 1]);
  return {{body.left, body.top, body.columns, body.rows - rows},
          {body.left, body.top + body.rows - rows, body.columns, rows}};
}

DisplayLayout layoutDisplays(const pkg::Answers& answers, CellRect body, int channels) {
  DisplayLayout layout;
  channels = std::clamp(channels, 0, kMaxChannels);
  std::vector<int> weights;
  std::vector<CellRect*> targets;
  if (answers.oscilloscope) weights.push_back(2), targets.push_back(&layout.oscilloscope);
  if (answers.channelOscilloscopes) {
    // Many channels need more room than one scope.
    weights.push_back(channels > 8 ? 4 : 2);
    targets.push_back(&layout.channels);
  }
  if (answers.spectrumAnalyser) weights.push_back(2), targets.push_back(&layout.analyser);
  if (weights.empty() || body.empty()) return layout;
  const std::vector<CellRect> parts = split(body, weights);
  for (size_t i = 0; i < parts.size(); ++i) *targets[i] = parts[i];
  layout.channelBoxes = grid(layout.channels, channels);
  return layout;
}

}  // namespace player
