#pragma once
// The spectrum analyser's numbers: the latest output mixed to mono, windowed and
// transformed, its levels gathered into log-spaced bands from 20 Hz to the Nyquist
// frequency, and the bars' and peak marks' fall between frames.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace player {

class Spectrum {
 public:
  static constexpr int kSize = 2048;  // frames per transform
  static constexpr double kLowest = 20.0;
  static constexpr double kFloorDb = -72.0;  // level 0; a full-scale sine is level 1

  Spectrum();
  ~Spectrum();
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

  // Levels (0 to 1, by decibels between kFloorDb and full scale) of `bands` log-spaced
  // bands of the newest kSize frames of interleaved stereo `output` (fewer: padded with
  // silence before them) at `rate`.
  std::vector<float> levels(std::span<const int16_t> output, int rate, int bands);

 private:
  struct Plan;
  std::unique_ptr<Plan> plan_;
};

// The lower edge of band `band` of `bands` from kLowest to rate / 2; band `bands` gives
// the Nyquist frequency.
double bandEdge(int band, int bands, int rate);
// The band a frequency falls in (-1 below the lowest band, `bands` - 1 at most).
int bandOf(double frequency, int bands, int rate);

// Falling bars and peak marks: bars drop at a set speed when the level falls, peaks hold
// a moment at the highest level and then drop.
class FallingLevels {
 public:
  static constexpr float kBarFall = 2.0f;   // full heights a second
  static constexpr float kPeakFall = 0.5f;  // full heights a second
  static constexpr float kPeakHold = 0.4f;  // seconds

  // Takes this frame's levels, `seconds` after the last frame.
  void update(std::span<const float> levels, float seconds);
  const std::vector<float>& bars() const { return bars_; }
  const std::vector<float>& peaks() const { return peaks_; }

 private:
  std::vector<float> bars_, peaks_, held_;
};

}  // namespace player
