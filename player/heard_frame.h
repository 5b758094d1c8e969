#pragma once
// What the listener hears at this moment: the output block the sound device is playing
// now and the song's state at that point. The player fills it from the frames it queued
// for the device; the displays draw from it, so what is seen is what is heard.

#include <xmp.h>

#include <cstdint>
#include <span>

namespace player {

struct HeardFrame {
  const xmp_module_info* module = nullptr;  // the song; samples in module->mod->xxs
  const xmp_frame_info* frame = nullptr;    // position and channels at the heard moment
  // The latest output the device has played, interleaved left/right, oldest first, at
  // least 2,048 stereo frames once the song has played that long.
  std::span<const int16_t> output;
  int rate = 44100;  // frames a second
};

}  // namespace player
