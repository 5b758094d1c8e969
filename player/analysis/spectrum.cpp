#include "player/analysis/spectrum.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace player {

// One kissfft plan for the whole analyser: made once, run every frame. (A small library:
// a bigger one's planner touches megabytes of its code at the first plan, for a
// transform that costs about ten microseconds a frame here.)
struct Spectrum::Plan {
  kiss_fftr_cfg plan = kiss_fftr_alloc(kSize, 0, nullptr, nullptr);
  std::vector<float> in = std::vector<float>(kSize);
  std::vector<kiss_fft_cpx> out = std::vector<kiss_fft_cpx>(kSize / 2 + 1);
  std::vector<float> window = hann();
  std::vector<float> power = std::vector<float>(kSize / 2 + 1);
  // For the rate and band count last asked for: the band of every bin, the bin nearest
  // each band's middle, and the log of the span the bands cover.
  std::vector<int> binBands, middleBins;
  double logSpan = 0;
  int rate = 0, bands = 0;

  Plan() = default;
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  ~Plan() { kiss_fftr_free(plan); }
  static std::vector<float> hann() {
    std::vector<float> w(kSize);
    for (int i = 0; i < kSize; ++i) {
      w[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kSize));
    }
    return w;
  }
};

Spectrum::Spectrum() : plan_(std::make_unique<Plan>()) {}
Spectrum::~Spectrum() = default;

double bandEdge(int band, int bands, int rate) {
  const double nyquist = rate / 2.0;
  if (bands <= 0 || nyquist <= Spectrum::kLowest) return nyquist;
  return Spectrum::kLowest *
         std::pow(nyquist / Spectrum::kLowest, static_cast<double>(band) / bands);
}

namespace {

// bandOf() with the log of the span the bands cover, log(nyquist / lowest), given.
int bandInSpan(double frequency, int bands, double logSpan) {
  if (frequency < Spectrum::kLowest) return -1;
  const int band =
      static_cast<int>(std::floor(bands * std::log(frequency / Spectrum::kLowest) / logSpan));
  return std::min(band, bands - 1);
}

}  // namespace

int bandOf(double frequency, int bands, int rate) {
  const double nyquist = rate / 2.0;
  if (bands <= 0 || nyquist <= Spectrum::kLowest) return -1;
  return bandInSpan(frequency, bands, std::log(nyquist / Spectrum::kLowest));
}

std::vector<float> Spectrum::levels(std::span<const int16_t> output, int rate, int bands) {
  std::vector<float> result(std::max(bands, 0), 0.0f);
  if (bands <= 0 || rate / 2.0 <= kLowest) return result;
  Plan& p = *plan_;
  const int frames = static_cast<int>(output.size() / 2);
  const int missing = std::max(0, kSize - frames);
  const int first = frames - (kSize - missing);
  for (int i = 0; i < kSize; ++i) {
    float mono = 0;
    if (i >= missing) {
      const int f = first + i - missing;
      mono = (output[2 * f] + output[2 * f + 1]) / 65536.0f;
    }
    p.in[i] = mono * p.window[i];
  }
  kiss_fftr(p.plan, p.in.data(), p.out.data());
  for (int k = 0; k <= kSize / 2; ++k) {
    p.power[k] = p.out[k].r * p.out[k].r + p.out[k].i * p.out[k].i;
  }

  // A full-scale sine through the Hann window peaks at kSize / 4 in magnitude.
  const double reference = (kSize / 4.0) * (kSize / 4.0);
  const double binWidth = static_cast<double>(rate) / kSize;
  std::vector<double> strongest(bands, 0.0);
  if (p.rate != rate || p.bands != bands) {
    p.binBands.resize(kSize / 2 + 1);
    for (int k = 0; k <= kSize / 2; ++k) p.binBands[k] = bandOf(k * binWidth, bands, rate);
    p.middleBins.resize(bands);
    for (int b = 0; b < bands; ++b) {
      const double middle = std::sqrt(bandEdge(b, bands, rate) * bandEdge(b + 1, bands, rate));
      p.middleBins[b] = std::clamp(static_cast<int>(std::lround(middle / binWidth)), 0, kSize / 2);
    }
    p.logSpan = std::log(rate / 2.0 / kLowest);
    p.rate = rate;
    p.bands = bands;
  }

  // Every bin counts in the band its frequency falls in.
  for (int k = 1; k <= kSize / 2; ++k) {
    const int band = p.binBands[k];
    if (band >= 0) strongest[band] = std::max(strongest[band], static_cast<double>(p.power[k]));
  }
  // A tone lies between bins: at each local maximum, a parabola through the log levels
  // of the bin and its neighbours gives the tone's own frequency and level, which go to
  // the tone's band. A tone then lights the bar it belongs to, whichever bin is nearer.
  for (int k = 1; k < kSize / 2; ++k) {
    if (p.power[k] <= p.power[k - 1] || p.power[k] < p.power[k + 1] || p.power[k] <= 0) continue;
    const double a = std::log(std::max(p.power[k - 1], 1e-20f));
    const double b = std::log(p.power[k]);
    const double c = std::log(std::max(p.power[k + 1], 1e-20f));
    const double bend = a - 2 * b + c;
    const double offset = bend < 0 ? std::clamp(0.5 * (a - c) / bend, -0.5, 0.5) : 0.0;
    const double power = std::exp(b - 0.25 * (a - c) * offset);
    const int band = bandInSpan((k + offset) * binWidth, bands, p.logSpan);
    if (band >= 0) strongest[band] = std::max(strongest[band], power);
  }
  // Bands narrower than a bin hold none: they show the bin nearest their middle.
  for (int b = 0; b < bands; ++b) {
    if (strongest[b] <= 0) strongest[b] = p.power[p.middleBins[b]];
  }
  for (int b = 0; b < bands; ++b) {
    const double db = 10 * std::log10(std::max(strongest[b] / reference, 1e-12));
    result[b] = static_cast<float>(std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0));
  }
  return result;
}

void FallingLevels::update(std::span<const float> levels, float seconds) {
  if (bars_.size() != levels.size()) {
    bars_.assign(levels.size(), 0.0f);
    peaks_.assign(levels.size(), 0.0f);
    held_.assign(levels.size(), 0.0f);
  }
  seconds = std::max(seconds, 0.0f);
  for (size_t i = 0; i < levels.size(); ++i) {
    bars_[i] = std::max(levels[i], bars_[i] - kBarFall * seconds);
    if (levels[i] >= peaks_[i]) {
      peaks_[i] = levels[i];
      held_[i] = 0;
    } else {
      held_[i] += seconds;
      const float falling = std::max(0.0f, held_[i] - kPeakHold);
      const float before = std::max(0.0f, held_[i] - seconds - kPeakHold);
      peaks_[i] = std::max(levels[i], peaks_[i] - kPeakFall * (falling - before));
    }
  }
}

}  // namespace player
