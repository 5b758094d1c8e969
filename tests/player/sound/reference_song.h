#pragma once
// A test module loaded and started, and the same song as libxmp renders it straight,
// to compare what travelled through the ring with.

#include <cstdint>
#include <string>
#include <vector>

#include "player/decoder.h"

namespace sound_test {

// The test module `name` (from the generated set) loaded into `decoder` and started.
void startSong(player::Decoder& decoder, const std::string& name, int rate = 44100);
// Its samples as libxmp renders them at `rate` to the end, interleaved stereo.
std::vector<int16_t> renderedSong(const std::string& name, int rate = 44100);

}  // namespace sound_test
