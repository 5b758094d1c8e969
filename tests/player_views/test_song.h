#pragma once
// A MOD song written for the view tests with every note, effect, sample name and loop
// known: the views' screens are checked against what was written here.

#include <cstdint>
#include <string>
#include <vector>

namespace player::test {

struct SongSample {
  std::string name;  // up to 22 bytes
  int words = 0;     // length in 2-byte words
  int volume = 64;
  int finetune = 0;   // -8 to 7
  int loopStart = 0;  // words
  int loopWords = 1;  // 1: no loop
};

struct SongCell {
  int pattern = 0, row = 0, channel = 0;
  int period = 0;  // Amiga period, 0 for no note
  int sample = 0;  // 1-based, 0 for none
  int effect = 0, parameter = 0;
};

struct SongPlan {
  int channels = 4;
  int patterns = 1;
  std::vector<int> orders{0};
  std::vector<SongSample> samples;
  std::vector<SongCell> cells;
};

std::vector<uint8_t> writeMod(const SongPlan& plan);

// The song most view tests play: 4 channels, orders 0 1, two patterns of known cells,
// three named samples (one looped) and an effect of each kind on channel 2.
SongPlan knownSong();

}  // namespace player::test
