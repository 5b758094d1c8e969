/*
 * Loads a generated module into a decoder, and renders one tick by tick into a single vector for
 * tests to compare against.
 */
#include "tests/player/sound/reference_song.h"

#include <gtest/gtest.h>

namespace sound_test {

namespace {
std::string pathOf(const std::string& name) { return std::string(TEST_MODS) + "/" + name; }
}  // namespace

void startSong(player::Decoder& decoder, const std::string& name, int rate) {
  // An empty string means success; a failed ASSERT leaves only this function, so the caller still
  // runs on.
  ASSERT_EQ(decoder.loadFile(pathOf(name)), "");
  ASSERT_EQ(decoder.start(rate), "");
}

std::vector<int16_t> renderedSong(const std::string& name, int rate) {
  player::Decoder decoder;
  startSong(decoder, name, rate);
  std::vector<int16_t> samples;
  while (decoder.renderTick()) {
    auto tick = decoder.tickSamples();
    samples.insert(samples.end(), tick.begin(), tick.end());
  }
  return samples;
}

}  // namespace sound_test
