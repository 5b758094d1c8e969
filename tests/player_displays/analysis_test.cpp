// The displays' analysis on known signals: tones, a sine sample played at a known pitch,
// and songs rendered with libxmp.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "player/analysis/channel_scope.h"
#include "player/analysis/scope.h"
#include "player/analysis/spectrum.h"
#include "tests/player_displays/tiny_mod.h"

namespace player {
namespace {

// Interleaved stereo: a sine of `hz` on the left (starting at `phase`), on the right the
// same times `right` (-1: its negation).
std::vector<int16_t> tone(double hz, int rate, int frames, double amplitude = 0.5, double phase = 0,
                          int right = 1) {
  std::vector<int16_t> out(2 * frames);
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(phase + 2 * std::numbers::pi * hz * i / rate);
    out[2 * i] = static_cast<int16_t>(std::lround(v * 32767));
    out[2 * i + 1] = static_cast<int16_t>(right * out[2 * i]);
  }
  return out;
}

// Columns where the trace's middle goes from below zero to zero or above.
std::vector<int> risingCrossings(const std::vector<ScopeColumn>& trace) {
  std::vector<int> at;
  for (size_t i = 1; i < trace.size(); ++i) {
    const float before = trace[i - 1].low + trace[i - 1].high;
    const float now = trace[i].low + trace[i].high;
    if (before < 0 && now >= 0) at.push_back(static_cast<int>(i));
  }
  return at;
}

TEST(Scope, SineStartsAtARisingCrossingAndRepeatsAtItsPeriod) {
  struct Case {
    double hz;
    int rate;
    int columns;
    double phase;
  };
  for (const Case& c :
       {Case{441, 44100, 320, 0.3}, Case{220.5, 22050, 40, 2.0}, Case{1000, 44100, 160, 4.0}}) {
    SCOPED_TRACE(c.hz);
    const std::vector<int16_t> out = tone(c.hz, c.rate, 4096, 0.5, c.phase);
    const int window = scopeWindowFrames(c.rate);
    // The window starts where the left channel crosses zero upwards, whatever the phase.
    const int start = scopeStart(out, 0, window);
    EXPECT_LT(out[2 * (start - 1)], 0);
    EXPECT_GE(out[2 * start], 0);
    EXPECT_LE(start, 4096 - window);
    EXPECT_GE(start, 4096 - window - window / 2);  // close to what the device plays
    // The trace crosses the centre line upwards once a period, a period apart.
    const std::vector<ScopeColumn> trace = scopeTrace(out, 0, c.columns, window);
    const double columnsPerPeriod = c.columns * (c.rate / c.hz) / window;
    const std::vector<int> crossings = risingCrossings(trace);
    ASSERT_GE(crossings.size(), 2u);
    for (size_t i = 1; i < crossings.size(); ++i) {
      EXPECT_NEAR(crossings[i] - crossings[i - 1], columnsPerPeriod, 1.5);
    }
    EXPECT_NEAR(crossings[0], columnsPerPeriod, 1.5);
    // Half a period in, the sine is at its top.
    const int quarter = static_cast<int>(std::lround(columnsPerPeriod / 4));
    EXPECT_NEAR(trace[quarter].high, 0.5, 0.06);
  }
}

TEST(Scope, ShortOrSilentOutputAndTheRightChannel) {
  // Fewer frames than a window: shown from the start, the rest silent.
  const std::vector<int16_t> out = tone(441, 44100, 100, 0.5, 0, -1);
  const std::vector<ScopeColumn> trace = scopeTrace(out, 1, 64, 1014);
  EXPECT_LT(trace[1].low, -0.1);  // the right channel is the negated sine
  EXPECT_EQ(trace[63], ScopeColumn{});
  EXPECT_EQ(scopeTrace({}, 0, 8, 1014), std::vector<ScopeColumn>(8));
  // No crossing (a steady level): the newest whole window.
  const std::vector<int16_t> level(2 * 3000, 1000);
  EXPECT_EQ(scopeStart(level, 0, 1014), 3000 - 1014);
  EXPECT_FLOAT_EQ(scopeTrace(level, 0, 4, 1014)[2].mean, 1000 / 32768.0f);
  EXPECT_TRUE(scopeTrace(out, 0, 0, 1014).empty());
}

TEST(Spectrum, PureTonePeaksInItsBand) {
  Spectrum spectrum;
  struct Case {
    double hz;
    int rate;
    int bands;
  };
  for (const Case& c : {Case{440, 44100, 80}, Case{5000, 44100, 80}, Case{100, 22050, 40},
                        Case{15000, 44100, 64}, Case{60, 44100, 80}, Case{10000, 22050, 80}}) {
    SCOPED_TRACE(c.hz);
    const std::vector<float> levels = spectrum.levels(tone(c.hz, c.rate, 4096), c.rate, c.bands);
    const int expected = bandOf(c.hz, c.bands, c.rate);
    ASSERT_GE(expected, 0);
    int strongest = 0;
    for (int b = 0; b < c.bands; ++b) {
      if (levels[b] > levels[strongest]) strongest = b;
    }
    EXPECT_EQ(strongest, expected);
    // Half of full scale is -6 dB.
    EXPECT_NEAR(levels[expected], (72.0 - 6.0) / 72.0, 0.02);
    // Bands well away from the tone (more than four bins, the window's spread) are low.
    const double bin = c.rate / static_cast<double>(Spectrum::kSize);
    for (int b = 0; b < c.bands; ++b) {
      const double low = bandEdge(b, c.bands, c.rate), high = bandEdge(b + 1, c.bands, c.rate);
      if (high < c.hz - 4 * bin || low > c.hz + 4 * bin) {
        EXPECT_LT(levels[b], 0.3f) << b;
      }
    }
  }
}

TEST(Spectrum, SilenceShortOutputAndBandEdges) {
  Spectrum spectrum;
  EXPECT_EQ(spectrum.levels(std::vector<int16_t>(4096), 44100, 16), std::vector<float>(16));
  EXPECT_EQ(spectrum.levels({}, 44100, 16), std::vector<float>(16));
  // Fewer frames than a transform still find the tone.
  const std::vector<float> levels = spectrum.levels(tone(1000, 44100, 1500), 44100, 40);
  EXPECT_GT(levels[bandOf(1000, 40, 44100)], 0.7f);
  EXPECT_DOUBLE_EQ(bandEdge(0, 80, 44100), 20.0);
  EXPECT_DOUBLE_EQ(bandEdge(80, 80, 44100), 22050.0);
  EXPECT_EQ(bandOf(19.9, 80, 44100), -1);
  EXPECT_EQ(bandOf(20.0, 80, 44100), 0);
  EXPECT_EQ(bandOf(22050.0, 80, 44100), 79);
  EXPECT_LT(bandEdge(40, 80, 44100), 1000);  // log spacing: the middle band is low
  // A rate with no room above 20 Hz has no bands to light.
  EXPECT_EQ(bandOf(30.0, 8, 40), -1);
  EXPECT_EQ(spectrum.levels(tone(10, 40, 100), 40, 8), std::vector<float>(8));
}

TEST(FallingLevels, BarsFallAndPeaksHoldThenFall) {
  FallingLevels falling;
  const std::vector<float> loud{1.0f, 0.5f}, quiet{0.0f, 0.6f};
  falling.update(loud, 0.0f);
  EXPECT_EQ(falling.bars(), loud);
  EXPECT_EQ(falling.peaks(), loud);
  falling.update(quiet, 0.1f);
  EXPECT_NEAR(falling.bars()[0], 1.0f - FallingLevels::kBarFall * 0.1f, 1e-5);
  EXPECT_FLOAT_EQ(falling.bars()[1], 0.6f);   // a rising level is shown at once
  EXPECT_FLOAT_EQ(falling.peaks()[0], 1.0f);  // held
  EXPECT_FLOAT_EQ(falling.peaks()[1], 0.6f);
  falling.update(quiet, 0.5f);  // 0.6 s after the peak: 0.2 s of falling
  EXPECT_NEAR(falling.peaks()[0], 1.0f - FallingLevels::kPeakFall * 0.2f, 1e-5);
  EXPECT_FLOAT_EQ(falling.bars()[0], 0.0f);
  for (int i = 0; i < 20; ++i) falling.update(quiet, 0.25f);
  EXPECT_FLOAT_EQ(falling.peaks()[0], 0.0f);  // never below the level
  EXPECT_FLOAT_EQ(falling.peaks()[1], 0.6f);
}

// A sample of our own for the channel scope's loop cases.
struct OwnSample {
  std::vector<int8_t> data;
  xmp_sample sample{};
  OwnSample(std::vector<int8_t> values, int flags, int loopStart, int loopEnd)
      : data(std::move(values)) {
    sample.len = static_cast<int>(data.size());
    sample.lps = loopStart;
    sample.lpe = loopEnd;
    sample.flg = flags;
    sample.data = reinterpret_cast<unsigned char*>(data.data());
  }
};

TEST(ChannelScope, FollowsTheSamplesLoop) {
  // Values 0, 16, 32, ... 112 so that each point shows which sample frame it read.
  std::vector<int8_t> ramp;
  for (int i = 0; i < 8; ++i) ramp.push_back(static_cast<int8_t>(16 * i));
  struct Case {
    int flags, lps, lpe;
    double position;
    std::vector<int> frames;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 5, {5, 6, 7, -1, -1}},                 // ends: silence
      {XMP_SAMPLE_LOOP, 4, 8, 5, {5, 6, 7, 4, 5, 6}},  // forward loop
      {XMP_SAMPLE_LOOP | XMP_SAMPLE_LOOP_BIDIR, 4, 8, 6, {6, 7, 7, 6, 5, 4, 4, 5}},
      {XMP_SAMPLE_LOOP, 6, 20, 5, {5, 6, 7, -1}},  // a loop past the end: none
  };
  for (const Case& c : cases) {
    OwnSample own(ramp, c.flags, c.lps, c.lpe);
    ChannelVoice voice{&own.sample, c.position, 1.0, 1.0};
    const int points = static_cast<int>(c.frames.size());
    const std::vector<float> trace = channelTrace(voice, points, points);
    for (int i = 0; i < points; ++i) {
      const float expected = c.frames[i] < 0 ? 0.0f : ramp[c.frames[i]] / 128.0f;
      EXPECT_FLOAT_EQ(trace[i], expected) << "flags " << c.flags << " point " << i;
    }
  }
  // Volume scales; 16-bit samples read as such.
  OwnSample own(ramp, XMP_SAMPLE_LOOP, 0, 8);
  EXPECT_FLOAT_EQ(channelTrace({&own.sample, 7, 1.0, 0.5}, 1, 1)[0], 112 / 256.0f);
  std::vector<int16_t> wide{0, -16384, 8192, 0};
  xmp_sample sample16{};
  sample16.len = 4;
  sample16.flg = XMP_SAMPLE_16BIT;
  sample16.data = reinterpret_cast<unsigned char*>(wide.data());
  EXPECT_FLOAT_EQ(channelTrace({&sample16, 1, 1.0, 1.0}, 1, 1)[0], -0.5f);
  EXPECT_EQ(channelTrace({}, 4, 100), std::vector<float>(4));
}

TEST(ChannelScope, SineSampleAtAKnownPitchShowsItsPeriod) {
  // Channel 0 plays a 32-sample sine cycle at C-2 (period 428), channel 1 an octave up;
  // channel 2 is silent.
  const auto song = test::tinyMod(4, {test::sineCycle(32)}, {{0, 0, 428, 1}, {1, 0, 214, 1}});
  constexpr int kRate = 44100, kPoints = 120;
  const int window = scopeWindowFrames(kRate);
  ASSERT_TRUE(test::renderSong(
      song, kRate, 10,
      [&](const xmp_module_info& module, const xmp_frame_info& frame, std::span<const int16_t>) {
        for (int channel : {0, 1}) {
          SCOPED_TRACE(channel);
          const ChannelVoice voice = channelVoice(module, frame, channel, kRate);
          ASSERT_NE(voice.sample, nullptr);
          const double sampleRate = 3546895.0 / (channel == 0 ? 428 : 214);
          EXPECT_NEAR(voice.step, sampleRate / kRate, 1e-6);
          EXPECT_DOUBLE_EQ(voice.volume, 1.0);
          // One sine cycle is 32 sample frames: 32 / (step * window / points) points.
          const double pointsPerCycle = 32.0 / (voice.step * window / kPoints);
          const std::vector<float> trace = channelTrace(voice, kPoints, window);
          std::vector<int> rising;
          for (int i = 1; i < kPoints; ++i) {
            if (trace[i - 1] < 0 && trace[i] >= 0) rising.push_back(i);
          }
          ASSERT_GE(rising.size(), 2u);
          for (size_t i = 1; i < rising.size(); ++i) {
            EXPECT_NEAR(rising[i] - rising[i - 1], pointsPerCycle, 1.5);
          }
        }
        EXPECT_EQ(channelVoice(module, frame, 2, kRate).sample, nullptr);  // no note
        EXPECT_EQ(channelVoice(module, frame, 4, kRate).sample, nullptr);  // no such channel
        EXPECT_EQ(channelVoice(module, frame, -1, kRate).sample, nullptr);
        xmp_frame_info changed = frame;
        changed.channel_info[0].sample = 200;  // not a sample of the song
        EXPECT_EQ(channelVoice(module, changed, 0, kRate).sample, nullptr);
        changed = frame;
        changed.channel_info[0].volume = 16;
        EXPECT_DOUBLE_EQ(channelVoice(module, changed, 0, kRate).volume, 0.25);
      }));
}

}  // namespace
}  // namespace player
