// The ring of rendered ticks: samples come back as they went in across the ring's end,
// the tick for a stream frame is found, and what lies ahead can be dropped.

#include "player/tick_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using player::TickRing;

// `frames` stereo frames whose samples tell their stream frame: left f, right -f.
std::vector<int16_t> numbered(uint64_t first, int frames) {
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) {
    auto f = static_cast<int16_t>((first + static_cast<uint64_t>(i)) % 30000);
    samples.push_back(f);
    samples.push_back(static_cast<int16_t>(-f));
  }
  return samples;
}

xmp_frame_info tick(int number) {
  xmp_frame_info frame{};
  frame.frame = number;
  return frame;
}

// The number of the tick the ring holds as `number`.
int tickNumber(const TickRing& ring, int64_t number) {
  xmp_frame_info frame{};
  ring.frame(number, frame);
  return frame.frame;
}

TEST(TickRing, SamplesComeBackAsTheyWentInAcrossTheRingsEnd) {
  TickRing ring(0);  // the least: the longest tick libxmp renders
  const int capacity = ring.capacity();
  ASSERT_GE(capacity, XMP_MAX_FRAMESIZE / 2);
  // Ticks of an awkward length, around the ring three times.
  const int length = 997;
  int number = 0;
  const uint64_t wrap = static_cast<uint64_t>(capacity) * 3;  // a turn of the ring ends here
  while (ring.end() < wrap + 500) {
    ring.push(tick(number++), numbered(ring.end(), length));
  }
  EXPECT_EQ(ring.begin(), ring.end() - static_cast<uint64_t>(capacity));
  struct Case {
    uint64_t from;
    int count;
  };
  // Within one turn, across the ring's end, the whole ring, the newest frames.
  const Case cases[] = {
      {ring.begin(), 100}, {wrap - 50, 100}, {ring.begin(), capacity}, {ring.end() - 3000, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    std::vector<int16_t> out(static_cast<size_t>(c.count) * 2);
    ring.copy(c.from, c.count, out.data());
    EXPECT_EQ(out, numbered(c.from, c.count));
  }
}

TEST(TickRing, TheTickOfAFrameIsTheLatestStartingAtOrBeforeIt) {
  TickRing ring(0);
  EXPECT_EQ(ring.tickAt(0), -1);  // nothing rendered yet
  for (int i = 0; i < 5; ++i) ring.push(tick(i), numbered(ring.end(), 100));
  struct Case {
    uint64_t frame;
    int64_t tick;
  };
  const Case cases[] = {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {499, 4}, {100000, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(ring.tickAt(c.frame), c.tick) << c.frame;
    EXPECT_EQ(tickNumber(ring, ring.tickAt(c.frame)), c.tick) << c.frame;
  }
}

TEST(TickRing, OnlyTheLatestTicksAreHeld) {
  TickRing ring(0);
  const int total = TickRing::kTicks + 10;
  for (int i = 0; i < total; ++i) ring.push(tick(i), numbered(ring.end(), 10));
  EXPECT_FALSE(ring.holds(9));
  EXPECT_TRUE(ring.holds(10));
  EXPECT_TRUE(ring.holds(total - 1));
  EXPECT_FALSE(ring.holds(total));
  // A frame before every tick held: the oldest held one.
  EXPECT_EQ(ring.tickAt(0), 10);
  EXPECT_EQ(ring.start(10), 100u);
}

TEST(TickRing, DroppingFromAFrameForgetsWhatStartsThereOrLater) {
  TickRing ring(0);
  for (int i = 0; i < 6; ++i) ring.push(tick(i), numbered(ring.end(), 100));
  // Into tick 3: it stays (its first half was heard), 4 and 5 go.
  ring.dropFrom(350);
  EXPECT_EQ(ring.end(), 350u);
  EXPECT_TRUE(ring.holds(3));
  EXPECT_FALSE(ring.holds(4));
  EXPECT_EQ(ring.tickAt(1000), 3);
  // The next tick goes where the drop was.
  ring.push(tick(40), numbered(350, 100));
  EXPECT_EQ(ring.tickAt(360), 4);
  EXPECT_EQ(tickNumber(ring, 4), 40);
  EXPECT_EQ(ring.start(4), 350u);
  std::vector<int16_t> out(200 * 2);
  ring.copy(250, 200, out.data());
  EXPECT_EQ(out, numbered(250, 200));
  // Dropping beyond the end changes nothing.
  ring.dropFrom(100000);
  EXPECT_EQ(ring.end(), 450u);
}

TEST(TickRing, DroppingAfterManyTicksNeverReachesTicksOverwritten) {
  TickRing ring(0);
  const int total = TickRing::kTicks * 2;
  for (int i = 0; i < total; ++i) ring.push(tick(i), numbered(ring.end(), 10));
  // Drop everything: only the ticks still held can go, none comes back.
  ring.dropFrom(0);
  EXPECT_EQ(ring.end(), 0u);
  EXPECT_EQ(ring.tickAt(0), -1);
  ring.push(tick(7), numbered(0, 10));
  EXPECT_EQ(tickNumber(ring, ring.tickAt(5)), 7);
}

TEST(TickRing, EachTickKeepsTheSongsChannelsAndNoMore) {
  // A 4-channel song: every channel of the frame info is set, only the first four come
  // back, each tick its own, also after the ring has gone round.
  TickRing ring(0, 4);
  auto numberedTick = [](int number) {
    xmp_frame_info frame = tick(number);
    frame.bpm = 125;
    frame.virt_used = 6;
    for (int c = 0; c < XMP_MAX_CHANNELS; ++c) {
      frame.channel_info[c].note = static_cast<unsigned char>(number + c);
      frame.channel_info[c].volume = 64;
    }
    return frame;
  };
  const int total = TickRing::kTicks + 3;
  for (int i = 0; i < total; ++i) ring.push(numberedTick(i), numbered(ring.end(), 10));
  for (int64_t n : {int64_t{3}, int64_t{TickRing::kTicks}, int64_t{total - 1}}) {
    SCOPED_TRACE(n);
    xmp_frame_info got;
    std::memset(&got, 0xA5, sizeof got);  // whatever the reader's frame held before
    ring.frame(n, got);
    EXPECT_EQ(got.frame, n);
    EXPECT_EQ(got.bpm, 125);
    EXPECT_EQ(got.virt_used, 6);
    for (int c = 0; c < XMP_MAX_CHANNELS; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(got.channel_info[c].note, c < 4 ? n + c : 0);
      EXPECT_EQ(got.channel_info[c].volume, c < 4 ? 64 : 0);
    }
  }
}

TEST(TickRing, ASongWithoutChannelsKeepsOnlyItsPosition) {
  TickRing ring(0, 0);
  ring.push(tick(5), numbered(0, 10));
  xmp_frame_info got = tick(0);
  got.channel_info[0].note = 9;
  ring.frame(ring.tickAt(0), got);
  EXPECT_EQ(got.frame, 5);
  EXPECT_EQ(got.channel_info[0].note, 0);
}

}  // namespace
