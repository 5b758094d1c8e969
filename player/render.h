#pragma once
// Rendering a song to a WAV file instead of the sound device: once through, 16-bit
// stereo, exactly as libxmp renders it with the player's settings. A file is written
// beside its name under a temporary name and renamed into place only when it is whole,
// so a render that fails (a full disk, an interruption) leaves nothing under the name.

#include <string>

#include "player/decoder.h"

namespace player {

struct RenderJob {
  std::string output;  // the WAV file, or "-" for standard output
  int rate = 44100;
  int separation = kDefaultSeparation;
  bool progress = false;  // a progress line on standard error
};

// `decoder` holds the loaded song. Empty when the file is written, else why not.
std::string renderSong(Decoder& decoder, const RenderJob& job);

}  // namespace player
