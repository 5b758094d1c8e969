// The sound device's fill path allocates nothing: rendering ticks into the ring, copying
// them out, dropping what was queued. Driven through the null output on this thread,
// which runs exactly the fill a device's thread runs, with every allocation counted.

#include <gtest/gtest.h>

#include "player/playback.h"
#include "tests/player/sound/counting_allocator.h"
#include "tests/player/sound/reference_song.h"

namespace {

TEST(SoundPathAllocation, FillingAndSteeringAllocateNothingOnceStarted) {
  player::Decoder decoder;
  sound_test::startSong(decoder, "thirty2.mod");
  player::Playback playback(decoder, 44100, false);
  uint64_t now = 0;
  playback.start(now);
  player::Heard heard;
  playback.heard(heard);  // the program's thread makes room for the heard output once
  const uint64_t before = sound_test::allocationsOnThisThread();
  // Twenty seconds of song: many turns of the ring, steering and a pause among them.
  for (int step = 0; step < 600; ++step) {
    now += 33;
    playback.pump(now);
    if (step % 100 == 50) playback.nextOrder();
    if (step % 100 == 80) playback.previousOrder();
    if (step == 300 || step == 330) playback.togglePause();
    if (step % 7 == 0) playback.heard(heard);
  }
  EXPECT_EQ(sound_test::allocationsOnThisThread() - before, 0u)
      << (sound_test::mallocCounted() ? "malloc and new" : "new only, in this build");
  EXPECT_GT(heard.position, 44100u * 15);
  EXPECT_FALSE(heard.ended);
}

}  // namespace
