// Playback on a fake clock: the null output takes its buffers as the test's clock says,
// and what is heard is compared with the song as libxmp renders it straight.

#include "player/playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/player/sound/reference_song.h"

namespace {

using player::Heard;
using player::Playback;

constexpr int kRate = 44100;

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override { sound_test::startSong(decoder, "four.mod"); }

  // Moves the fake clock on by `ms` in frame-sized steps, as the program's loop does.
  void advance(Playback& playback, uint64_t ms) {
    for (uint64_t end = now + ms; now < end;) {
      now = std::min(end, now + 33);
      playback.pump(now);
    }
  }

  // The heard output is the song's own samples just before the heard position.
  static void expectHeardIsTheSong(const Heard& heard, const std::vector<int16_t>& song,
                                   uint64_t offset = 0) {
    ASSERT_EQ(heard.output.size(), 2u * Playback::kHeardFrames);
    const size_t end = static_cast<size_t>(heard.position - offset) * 2;
    ASSERT_LE(end, song.size());
    std::vector<int16_t> expected(song.begin() + static_cast<long>(end - heard.output.size()),
                                  song.begin() + static_cast<long>(end));
    EXPECT_EQ(heard.output, expected) << "at frame " << heard.position;
  }

  player::Decoder decoder;
  uint64_t now = 1000;
};

TEST_F(PlaybackTest, WhatIsHeardIsTheSongAsRenderedAcrossManyTurnsOfTheRing) {
  const std::vector<int16_t> song = sound_test::renderedSong("four.mod");
  Playback playback(decoder, kRate, false);
  playback.start(now);
  Heard heard;
  // Ten seconds is many turns of the ring (under a second of samples).
  for (int i = 0; i < 30; ++i) {
    advance(playback, 333);
    playback.heard(heard);
    ASSERT_FALSE(heard.ended);
    // The position follows the clock, within the null output's buffer.
    const double playedMs = 1000.0 * static_cast<double>(heard.position) / kRate;
    EXPECT_NEAR(playedMs, static_cast<double>(now - 1000), 1000.0 * 1024 / kRate + 1);
    expectHeardIsTheSong(heard, song);
    // The tick shown is the one playing: libxmp's time is where the tick ends.
    EXPECT_LE(heard.frame.time, playedMs + 20 + 1);
    EXPECT_GE(heard.frame.time + 20 + 1, playedMs);
  }
}

TEST_F(PlaybackTest, AtTheStartLittleIsHeardAndAtTheEndTheSongEnds) {
  Playback playback(decoder, kRate, false);
  Heard heard;
  // Nothing taken yet: the song's first state, no output.
  playback.heard(heard);
  EXPECT_EQ(heard.position, 0u);
  EXPECT_TRUE(heard.output.empty());
  EXPECT_EQ(heard.frame.pos, 0);
  playback.start(now);
  advance(playback, 20);
  playback.heard(heard);
  EXPECT_LT(heard.output.size(), 2u * Playback::kHeardFrames);
  // To the end: the device runs dry, the song has ended once its last frame played.
  const std::vector<int16_t> song = sound_test::renderedSong("four.mod");
  const uint64_t songMs = song.size() / 2 * 1000 / kRate;
  advance(playback, songMs - 200);
  playback.heard(heard);
  EXPECT_FALSE(heard.ended);
  advance(playback, 300);
  playback.heard(heard);
  EXPECT_TRUE(heard.ended);
  EXPECT_EQ(heard.position, song.size() / 2);
  expectHeardIsTheSong(heard, song);
}

TEST_F(PlaybackTest, PauseHoldsThePositionAndResumeGoesOnWithTheNextSample) {
  const std::vector<int16_t> song = sound_test::renderedSong("four.mod");
  Playback playback(decoder, kRate, false);
  playback.start(now);
  advance(playback, 1500);
  playback.togglePause();
  Heard before;
  playback.heard(before);
  EXPECT_TRUE(before.paused);
  advance(playback, 3000);
  Heard during;
  playback.heard(during);
  EXPECT_EQ(during.position, before.position);
  EXPECT_EQ(during.frame.time, before.frame.time);
  playback.togglePause();
  advance(playback, 500);
  Heard after;
  playback.heard(after);
  EXPECT_FALSE(after.paused);
  // Half a second on, and nothing of the song lost or played twice.
  EXPECT_NEAR(static_cast<double>(after.position - before.position), kRate / 2.0, 1024 + 1);
  expectHeardIsTheSong(after, song);
}

TEST_F(PlaybackTest, SteeringIsHeardWithTheNextBuffer) {
  Playback playback(decoder, kRate, false);
  playback.start(now);
  advance(playback, 2000);
  Heard heard;
  playback.heard(heard);
  ASSERT_EQ(heard.frame.pos, 0);
  const uint64_t at = heard.position;
  playback.nextOrder();
  // One buffer and one tick later the next order sounds.
  advance(playback, 33 * 2);
  playback.heard(heard);
  EXPECT_EQ(heard.frame.pos, 1);
  EXPECT_LT(heard.position - at, static_cast<uint64_t>(kRate / 10));
  playback.previousOrder();
  advance(playback, 33 * 2);
  playback.heard(heard);
  EXPECT_EQ(heard.frame.pos, 0);
  EXPECT_LT(heard.frame.time, 500);  // the first order from its start again
}

TEST_F(PlaybackTest, SteeringWhilePausedShowsWhereTheSongGoesOn) {
  Playback playback(decoder, kRate, false);
  playback.start(now);
  advance(playback, 3000);
  playback.togglePause();
  Heard heard;
  playback.heard(heard);
  ASSERT_GT(heard.frame.time, 2500);
  // Back to the start while paused: shown at once, though nothing plays.
  playback.seekTo(0);
  advance(playback, 500);
  playback.heard(heard);
  EXPECT_TRUE(heard.paused);
  EXPECT_EQ(heard.frame.pos, 0);
  EXPECT_LT(heard.frame.time, 100);
  playback.nextOrder();
  playback.heard(heard);
  EXPECT_EQ(heard.frame.pos, 1);
  // The resume goes on from there.
  const uint64_t at = heard.position;
  playback.togglePause();
  advance(playback, 500);
  playback.heard(heard);
  EXPECT_EQ(heard.frame.pos, 1);
  EXPECT_NEAR(static_cast<double>(heard.position - at), kRate / 2.0, 2048 + 1);
}

TEST_F(PlaybackTest, AVolumeChangeKeepsWhatWasQueued) {
  const std::vector<int16_t> song = sound_test::renderedSong("four.mod");
  Playback playback(decoder, kRate, false);
  playback.start(now);
  advance(playback, 1000);
  Heard heard;
  playback.heard(heard);
  const uint64_t at = heard.position;
  playback.setVolume(50);
  // What was decoded before the change still plays unchanged; later samples are quieter.
  advance(playback, 1000);
  playback.heard(heard);
  long loud = 0, quiet = 0;
  const size_t from = static_cast<size_t>(heard.position) * 2 - heard.output.size();
  for (size_t i = 0; i < heard.output.size(); ++i) {
    loud += std::abs(song[from + i]);
    quiet += std::abs(heard.output[i]);
  }
  EXPECT_GT(heard.position, at);
  EXPECT_LT(quiet, loud * 3 / 4);
}

}  // namespace
