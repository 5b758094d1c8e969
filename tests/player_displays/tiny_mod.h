#pragma once
// Small MOD songs built in memory for the display tests: one looped sample of a chosen
// waveform, notes at chosen Amiga periods, rendered with libxmp in-process.

#include <xmp.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace player::test {

struct TinyNote {
  int channel = 0;
  int row = 0;
  int period = 428;  // Amiga period; C-2
  int sample = 1;    // 1-based
};

// A one-pattern song with `channels` channels (4 to 32) and the given samples
// (8-bit signed, each looped whole), playing `notes`. Every sample plays at volume 64.
std::vector<uint8_t> tinyMod(int channels, const std::vector<std::vector<int8_t>>& samples,
                             const std::vector<TinyNote>& notes);

// One cycle of a sine, `length` samples long, peak `amplitude`.
std::vector<int8_t> sineCycle(int length, int amplitude = 120);

// Plays `song` with libxmp at `rate`, keeping the latest `keep` stereo frames; after
// `frames` player frames calls `visit` with the module and frame info and the output.
// Returns false when libxmp cannot load the song.
using Visit =
    std::function<void(const xmp_module_info&, const xmp_frame_info&, std::span<const int16_t>)>;
bool renderSong(std::span<const uint8_t> song, int rate, int frames, const Visit& visit,
                int keep = 2048);

}  // namespace player::test
