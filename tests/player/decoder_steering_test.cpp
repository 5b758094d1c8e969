// The decoder steered as the keys steer it: muted channels, seeking, the loop,
// sequences and the stereo separation, on generated songs with known timing (four.mod:
// two orders of 64 rows at speed 6, tempo 125, 120 ms a row, 15.36 s in all).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/decoder.h"
#include "tests/player/libxmp_rendering.h"

namespace {

constexpr int kRate = 44100;
constexpr int kOrderMs = 7680;
constexpr int kRowMs = 120;

std::string mod(const std::string& name) { return std::string(TEST_MODS) + "/" + name; }

void startSong(player::Decoder& decoder, const std::string& name) {
  ASSERT_EQ(decoder.loadFile(mod(name)), "");
  ASSERT_EQ(decoder.start(kRate), "");
}

std::vector<int16_t> renderRest(player::Decoder& decoder) {
  std::vector<int16_t> samples;
  while (decoder.renderTick()) {
    auto tick = decoder.tickSamples();
    samples.insert(samples.end(), tick.begin(), tick.end());
  }
  return samples;
}

// Plays ticks until the song's time reaches `ms`.
void playTo(player::Decoder& decoder, int ms) {
  while (decoder.frame().time < ms) ASSERT_TRUE(decoder.renderTick());
}

TEST(DecoderSteering, AMutedChannelIsAbsentFromTheSound) {
  const std::vector<std::vector<int>> cases = {{0}, {1, 3}, {0, 1, 2, 3}, {}};
  std::vector<int16_t> everyChannel =
      test_support::libxmpRendering(mod("four.mod"), {kRate, 70, {}, 1});
  for (const std::vector<int>& muted : cases) {
    SCOPED_TRACE(::testing::PrintToString(muted));
    player::Decoder decoder;
    startSong(decoder, "four.mod");
    for (int channel : muted) decoder.setChannelMuted(channel, true);
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_EQ(decoder.channelMuted(channel),
                std::find(muted.begin(), muted.end(), channel) != muted.end());
    }
    std::vector<int16_t> ours = renderRest(decoder);
    std::vector<int16_t> expected =
        test_support::libxmpRendering(mod("four.mod"), {kRate, 70, muted, 1});
    ASSERT_EQ(ours.size(), expected.size());
    EXPECT_TRUE(ours == expected);
    // The mute is heard: without the channels the sound is another.
    EXPECT_EQ(ours == everyChannel, muted.empty());
    if (muted.size() == 4) {
      EXPECT_EQ(std::count(ours.begin(), ours.end(), int16_t{0}), static_cast<long>(ours.size()));
    }
  }
}

TEST(DecoderSteering, UnmutingBringsTheChannelBackAndAStartForgetsMutes) {
  player::Decoder decoder;
  startSong(decoder, "four.mod");
  decoder.setChannelMuted(2, true);
  decoder.setChannelMuted(2, false);
  EXPECT_FALSE(decoder.channelMuted(2));
  EXPECT_FALSE(decoder.channelMuted(-1));
  EXPECT_FALSE(decoder.channelMuted(64));
  decoder.setChannelMuted(1, true);
  ASSERT_EQ(decoder.start(kRate), "");
  EXPECT_FALSE(decoder.channelMuted(1));
  EXPECT_TRUE(renderRest(decoder) ==
              test_support::libxmpRendering(mod("four.mod"), {kRate, 70, {}, 1}));
}

TEST(DecoderSteering, ASeekLandsAtTheTimeAskedWithOrderAndRow) {
  struct Case {
    int from, to;
  };
  // Within the order being played, into the other one, back, to the start.
  const Case cases[] = {{0, 5000}, {1000, 3000},  {3000, 10000}, {12000, 9000}, {9000, 2000},
                        {5000, 0}, {14000, 7680}, {300, 300},    {8000, 7000},  {7000, 15000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    player::Decoder decoder;
    startSong(decoder, "four.mod");
    playTo(decoder, c.from);
    decoder.seekTo(c.to);
    ASSERT_TRUE(decoder.renderTick());
    const xmp_frame_info& frame = decoder.frame();
    EXPECT_GE(frame.time, c.to);
    EXPECT_LT(frame.time, c.to + frame.frame_time / 1000 + 1);
    EXPECT_EQ(frame.pos, c.to / kOrderMs);
    // The tick started at the time before it: in the row that holds it.
    int tickStart = frame.time - frame.frame_time / 1000;
    EXPECT_EQ(frame.row, (tickStart % kOrderMs) / kRowMs);
  }
}

TEST(DecoderSteering, ASeekPastTheEndEndsTheSongOrWithTheLoopStartsItAgain) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    player::Decoder decoder;
    startSong(decoder, "four.mod");
    decoder.setLoop(loop);
    playTo(decoder, 2000);
    decoder.seekTo(60000);
    EXPECT_EQ(decoder.renderTick(), loop);
    if (loop) {
      EXPECT_LT(decoder.frame().time, 100);
    }
  }
}

TEST(DecoderSteering, TheLoopStartsTheSongAgainAtItsEnd) {
  player::Decoder decoder;
  startSong(decoder, "four.mod");
  decoder.setLoop(true);
  const std::vector<int16_t> once =
      test_support::libxmpRendering(mod("four.mod"), {kRate, 70, {}, 1});
  std::vector<int16_t> played;
  int restarts = 0, previousTime = 0;
  // Two and a half passes.
  while (played.size() < once.size() * 5 / 2) {
    ASSERT_TRUE(decoder.renderTick());
    if (decoder.frame().time < previousTime) ++restarts;
    previousTime = decoder.frame().time;
    auto tick = decoder.tickSamples();
    played.insert(played.end(), tick.begin(), tick.end());
  }
  EXPECT_EQ(restarts, 2);
  // The first pass is the song as it plays once.
  EXPECT_TRUE(std::equal(once.begin(), once.end(), played.begin()));
  // The loop turned off in the third pass: the song ends at that pass's end.
  decoder.setLoop(false);
  size_t more = renderRest(decoder).size() + played.size();
  EXPECT_GE(more, once.size() * 3 - once.size() / 50);
  EXPECT_LE(more, once.size() * 3 + once.size() / 50);
}

TEST(DecoderSteering, SequencesAreTheSongsSubsongs) {
  player::Decoder decoder;
  startSong(decoder, "sequences.mod");
  ASSERT_EQ(decoder.sequences(), 3);
  ASSERT_TRUE(decoder.renderTick());
  EXPECT_EQ(decoder.sequence(), 0);
  struct Case {
    int asked, sequence, order, total;
  };
  const Case cases[] = {
      {2, 2, 2, 15360}, {1, 1, 1, 7680}, {3, 1, 1, 7680}, {-1, 1, 1, 7680}, {0, 0, 0, 3840}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    playTo(decoder, decoder.frame().time + 500);
    decoder.setSequence(c.asked);
    ASSERT_TRUE(decoder.renderTick());
    EXPECT_EQ(decoder.sequence(), c.sequence);
    EXPECT_EQ(decoder.frame().pos, c.order);
    EXPECT_EQ(decoder.frame().total_time, c.total);
  }
  // Seeking stays in the sequence: its start, and its second order.
  decoder.setSequence(2);
  for (int ms : {0, 9000, 3000}) {
    SCOPED_TRACE(ms);
    playTo(decoder, decoder.frame().time + 1000);
    decoder.seekTo(ms);
    ASSERT_TRUE(decoder.renderTick());
    EXPECT_EQ(decoder.sequence(), 2);
    EXPECT_EQ(decoder.frame().pos, ms < 7680 ? 2 : 3);
    EXPECT_NEAR(decoder.frame().time, ms + 20, 20);
  }
  // A sequence plays to its own end.
  decoder.setSequence(2);
  size_t frames = renderRest(decoder).size() / 2;
  EXPECT_NEAR(static_cast<double>(frames) / kRate, 15.36, 0.05);
}

TEST(DecoderSteering, SeparationNoneIsMonoAndEachSettingIsLibxmpsMix) {
  for (int separation : {0, 30, 70, 100}) {
    SCOPED_TRACE(separation);
    player::Decoder decoder;
    decoder.setSeparation(separation);
    startSong(decoder, "four.mod");
    std::vector<int16_t> ours = renderRest(decoder);
    EXPECT_TRUE(ours == test_support::libxmpRendering(mod("four.mod"), {kRate, separation, {}, 1}));
    size_t differ = 0;
    for (size_t i = 0; i + 1 < ours.size(); i += 2) differ += ours[i] != ours[i + 1];
    EXPECT_EQ(differ == 0, separation == 0) << differ;
  }
  player::Decoder decoder;
  decoder.setSeparation(140);
  EXPECT_EQ(decoder.separation(), 100);
  decoder.setSeparation(-5);
  EXPECT_EQ(decoder.separation(), 0);
}

// Every channel at full volume: libxmp's own factor clips a song of more than four at
// full scale; the player's amplification keeps such a song whole.
TEST(DecoderSteering, AmplificationKeepsManyChannelsFromClipping) {
  auto clipped = [](const std::vector<int16_t>& samples) {
    return std::count_if(samples.begin(), samples.end(),
                         [](int16_t s) { return s == INT16_MAX || s == INT16_MIN; });
  };
  for (const char* song : {"six.mod", "eight.mod"}) {
    SCOPED_TRACE(song);
    player::Decoder decoder;
    startSong(decoder, song);
    EXPECT_EQ(decoder.amplification(), 0);
    EXPECT_EQ(clipped(renderRest(decoder)), 0);
    EXPECT_GT(clipped(test_support::libxmpRendering(mod(song), {kRate, 70, {}, 1})), 0);
  }
  player::Decoder decoder;
  startSong(decoder, "four.mod");
  EXPECT_EQ(decoder.amplification(), 1);
  EXPECT_EQ(clipped(renderRest(decoder)), 0);
}

}  // namespace
