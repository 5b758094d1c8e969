// The demo song as libxmp loads and plays it: a 4-channel M.K. module of more than a
// minute, with a melody over chords and bass on a drum beat.

#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/package/kit_path.h"

namespace {

TEST(DemoSong, IsAFourChannelModuleThatPlaysOverAMinute) {
  xmp_context context = xmp_create_context();
  ASSERT_EQ(xmp_load_module(context, kitPath("unveiled.mod").c_str()), 0);
  xmp_module_info info{};
  xmp_get_module_info(context, &info);
  EXPECT_STREQ(info.mod->name, "Unveiled");
  EXPECT_NE(std::string(info.mod->type).find("M.K."), std::string::npos) << info.mod->type;
  EXPECT_EQ(info.mod->chn, 4);
  EXPECT_GE(info.seq_data[0].duration, 60000);

  // Play it through once and listen per channel: 0 melody, 1 bass, 2 chords, 3 drums.
  ASSERT_EQ(xmp_start_player(context, 22050, 0), 0);
  std::set<int> melodyNotes, chordNotes;
  int harmonised = 0, melodic = 0, drumHits = 0;
  double energy = 0;
  long samples = 0;
  xmp_frame_info frame{};
  int lastDrumRow = -1, lastDrumPos = -1, playedMs = 0;
  while (xmp_play_frame(context) == 0) {
    xmp_get_frame_info(context, &frame);
    // A loop count above zero means the song has started over; leaving here keeps the repeat out
    // of all the totals.
    if (frame.loop_count > 0) break;
    playedMs = frame.time;
    const xmp_channel_info* ch = frame.channel_info;
    // These counters go up once per frame, so a held note counts for as long as it sounds, while
    // the set keeps each pitch once.
    if (ch[0].volume > 0 && ch[0].period > 0) {
      ++melodic;
      melodyNotes.insert(ch[0].note);
      if (ch[1].volume > 0 && ch[2].volume > 0) ++harmonised;
    }
    if (ch[2].volume > 0) chordNotes.insert(ch[2].note);
    // A row lasts several frames and shows the same event in each, so a hit counts only when row
    // or position changes. Starting both at -1 lets a hit on the very first row count.
    if (ch[3].event.note != 0 && (frame.row != lastDrumRow || frame.pos != lastDrumPos)) {
      ++drumHits;
      lastDrumRow = frame.row;
      lastDrumPos = frame.pos;
    }
    const auto* pcm = static_cast<const int16_t*>(frame.buffer);
    for (int i = 0; i < frame.buffer_size / 2; ++i) energy += double(pcm[i]) * pcm[i];
    samples += frame.buffer_size / 2;
  }
  EXPECT_GE(playedMs, 60000);
  EXPECT_GE(melodyNotes.size(), 10u) << "a melody, not a drone";
  EXPECT_GE(chordNotes.size(), 8u) << "chords that change";
  EXPECT_GT(harmonised, melodic * 9 / 10) << "the melody has bass and chords under it";
  // Two hits per second on average: 60000 ms played asks for at least 120.
  EXPECT_GE(drumHits, 2 * playedMs / 1000) << "a beat throughout";
  // Root mean square over the samples of both stereo sides, scaled so that full level is 1; the
  // limit of 0.05 is about 1638 in sample units.
  const double rms = std::sqrt(energy / double(samples)) / 32768.0;
  EXPECT_GT(rms, 0.05) << "audible";
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
}

}  // namespace
