/*
 * Turns what libxmp reports for one channel into a short waveform. channelVoice() checks the
 * channel and its sample and works out position, step and gain; channelTrace() then walks the
 * sample at even spacing, folding each position into the loop before reading it. The voice points
 * into the module's own sample table, so the module must stay loaded while the voice is used.
 */
#include "player/analysis/channel_scope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace player {
namespace {

// The Amiga's PAL clock over two: the sample rate of period 1.
constexpr double kAmigaClock = 3546895.0;

// Where position `p` lands in a sample of `len` frames with the loop [lps, lpe); -1 where
// the sample has ended.
int64_t samplePosition(const xmp_sample& s, double p) {
  auto at = static_cast<int64_t>(p);
  const bool loops = (s.flg & XMP_SAMPLE_LOOP) && s.lps >= 0 && s.lpe > s.lps && s.lpe <= s.len;
  if (!loops) return at < s.len ? at : -1;
  if (at < s.lpe) return at;
  const int64_t length = s.lpe - s.lps;
  const int64_t past = at - s.lps;
  if (s.flg & XMP_SAMPLE_LOOP_BIDIR) {
    // One cycle runs forward, then backward, and plays both end frames twice: with the loop [10,
    // 14), position 14 has phase 4 and gives 13, 17 gives 10, and 18 starts over at 10.
    const int64_t phase = past % (2 * length);
    return phase < length ? s.lps + phase : s.lpe - 1 - (phase - length);
  }
  return s.lps + past % length;
}

float sampleValue(const xmp_sample& s, int64_t at) {
  if (s.flg & XMP_SAMPLE_16BIT) return reinterpret_cast<const int16_t*>(s.data)[at] / 32768.0f;
  return static_cast<int8_t>(s.data[at]) / 128.0f;
}

}  // namespace

double periodFrequency(double period) { return period > 0 ? kAmigaClock / period : 0; }

ChannelVoice channelVoice(const xmp_module_info& module, const xmp_frame_info& frame, int channel,
                          int rate) {
  ChannelVoice voice;
  const xmp_module* mod = module.mod;
  if (!mod || channel < 0 || channel >= std::min(mod->chn, XMP_MAX_CHANNELS) || rate <= 0) {
    return voice;
  }
  const xmp_channel_info& ci = frame.channel_info[channel];
  if (ci.sample >= mod->smp || !mod->xxs || ci.period == 0 || ci.volume == 0) return voice;
  const xmp_sample& s = mod->xxs[ci.sample];
  if (!s.data || s.len <= 0 || (s.flg & XMP_SAMPLE_SYNTH)) return voice;
  voice.sample = &s;
  voice.position = ci.position;
  // Period 428 is about 8287 Hz, which at a rate of 44100 steps about 0.188 sample frames per
  // output frame.
  voice.step = periodFrequency(ci.period / 4096.0) / rate;
  voice.volume = std::min(ci.volume, static_cast<unsigned char>(64)) / 64.0;
  return voice;
}

std::vector<float> channelTrace(const ChannelVoice& voice, int points, int window) {
  std::vector<float> trace(std::max(points, 0), 0.0f);
  if (!voice.sample || points <= 0 || window <= 0) return trace;
  const double stride = voice.step * window / points;  // sample frames per point
  for (int i = 0; i < points; ++i) {
    const int64_t at = samplePosition(*voice.sample, voice.position + i * stride);
    // Positions only grow, so the remaining points keep their initial zeros.
    if (at < 0) break;
    trace[i] = static_cast<float>(sampleValue(*voice.sample, at) * voice.volume);
  }
  return trace;
}

}  // namespace player
