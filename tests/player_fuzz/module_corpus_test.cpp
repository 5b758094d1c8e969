// Runs the module fuzz target's checks over generated hostile files (the test modules
// cut short and damaged), the files the fuzzer found (corpus/), and seeded mutations of
// a valid song (flipped bytes, huge counts, cuts), so that every build (and the
// sanitizer build) plays them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "pc/machine.h"
#include "player/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ModuleCorpus : public ::testing::Test {
 protected:
  void SetUp() override { pc::powerOn(pc::MachineConfig{}); }
};

TEST_F(ModuleCorpus, EveryGeneratedFilePassesTheChecks) {
  int files = 0;
  for (const char* folder : {TEST_MODS, TEST_MODS "/hostile", CORPUS_DIR}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::vector<uint8_t> data = readFile(entry.path());
      LLVMFuzzerTestOneInput(data.data(), data.size());
      ++files;
    }
  }
  EXPECT_GT(files, 20);
}

// A 6-channel song cut short before its samples, with looped samples: libxmp loads it
// and its player then writes through a null pointer, unless the decoder mends it.
TEST_F(ModuleCorpus, ALoopedSampleWithoutDataIsMendedAndPlays) {
  std::vector<uint8_t> data = readFile(CORPUS_DIR "/looped_sample_without_data.mod");
  player::Decoder decoder;
  ASSERT_EQ(decoder.loadBytes(data), "");
  EXPECT_GT(decoder.mendedSamples(), 0);
  ASSERT_EQ(decoder.start(44100), "");
  int ticks = 0;
  while (decoder.renderTick() && ticks < 100000) ++ticks;
  EXPECT_GT(ticks, 10);
  EXPECT_LT(ticks, 100000);
}

// An XM whose header says 0 channels: libxmp loads it and the player plays it (silence);
// the checks take it as the player does.
TEST_F(ModuleCorpus, AnXmOfNoChannelsLoadsAndPlays) {
  std::vector<uint8_t> data = readFile(CORPUS_DIR "/zero_channels.xm");
  player::Decoder decoder;
  ASSERT_EQ(decoder.loadBytes(data), "");
  EXPECT_EQ(decoder.channels(), 0);
  ASSERT_EQ(decoder.start(44100), "");
  for (int tick = 0; tick < 100 && decoder.renderTick(); ++tick) {
  }
  LLVMFuzzerTestOneInput(data.data(), data.size());
}

TEST_F(ModuleCorpus, SeededMutationsOfAValidSongPassTheChecks) {
  std::vector<uint8_t> song = readFile(TEST_MODS "/six.mod");
  ASSERT_GT(song.size(), 1084u);
  std::mt19937 random(20261218);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> data = song;
    int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      size_t at = random() % data.size();
      switch (random() % 4) {
        case 0: data[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
        case 1: data[at] = 0xFF; break;
        case 2: data[at] = 0; break;
        // The header's counts and lengths, where a wrong value reaches furthest.
        case 3: data[20 + random() % 1064] = static_cast<uint8_t>(random()); break;
      }
    }
    if (random() % 3 == 0) data.resize(random() % data.size());
    SCOPED_TRACE(round);
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
}

}  // namespace
