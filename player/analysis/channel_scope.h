#pragma once
// A channel's own little oscilloscope: the wave the channel is playing now, read from its
// sample data at its play position, stepped at its pitch and scaled by its volume, over
// the same stretch of time as the output scope.

#include <xmp.h>

#include <vector>

namespace player {

// What one channel plays, taken from libxmp's channel info and the module's sample.
struct ChannelVoice {
  const xmp_sample* sample = nullptr;  // null: the channel is silent
  double position = 0;                 // in sample frames
  double step = 0;                     // sample frames per output frame
  double volume = 0;                   // 0 to 1
};

// The voice of `channel` (0-based) at this frame, or a silent one where the channel plays
// nothing, has no valid sample or lies outside the module.
ChannelVoice channelVoice(const xmp_module_info& module, const xmp_frame_info& frame, int channel,
                          int rate);

// The sample rate an Amiga-style period stands for (libxmp reports periods in these
// units, times 4096, whatever the module's format).
double periodFrequency(double period);

// `points` values from -1 to 1: the voice over `window` output frames from its position,
// following the sample's loop (forward or back and forth); silence after a sample that
// does not loop has ended.
std::vector<float> channelTrace(const ChannelVoice& voice, int points, int window);

}  // namespace player
