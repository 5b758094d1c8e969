#pragma once
// A song from test_song played with the player's decoder up to a chosen place, on a
// powered-on headless PC, and the views' screen read back as text.

#include <gtest/gtest.h>

#include <string>

#include "pc/host/headless.h"
#include "pc/video.h"
#include "player/decoder.h"
#include "player/views/view_input.h"
#include "tests/player_views/test_song.h"

namespace player::test {

class SongAt : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::MachineConfig machine;
    machine.adapter = pc::kAdapterEga;
    machine.display = pc::kDisplayEnhancedColour;
    host.powerOn(machine);
  }

  // Loads `plan` and plays it until order `order`, row `row` sounds.
  void playTo(const SongPlan& plan, int order, int row) {
    bytes = writeMod(plan);
    ASSERT_EQ(decoder.loadBytes(bytes), "");
    ASSERT_EQ(decoder.start(44100), "");
    for (int tick = 0; tick < 100000; ++tick) {
      ASSERT_TRUE(decoder.renderTick()) << "the song ended before " << order << "/" << row;
      if (decoder.frame().pos == order && decoder.frame().row == row) return;
    }
    FAIL() << "never reached " << order << "/" << row;
  }

  ViewInput input() const {
    return ViewInput{decoder.module(), decoder.frame(), decoder.channels(), {}};
  }

  static std::string row(int r) { return pc::HeadlessHost::rowText(r); }
  static std::string cells(int column, int r, int width) {
    std::string text;
    for (int i = 0; i < width; ++i)
      text += static_cast<char>(pc::HeadlessHost::cell(column + i, r).ch);
    return text;
  }
  static uint8_t attr(int column, int r) { return pc::HeadlessHost::cell(column, r).attr; }

  pc::HeadlessHost host;
  std::vector<uint8_t> bytes;
  Decoder decoder;
};

}  // namespace player::test
