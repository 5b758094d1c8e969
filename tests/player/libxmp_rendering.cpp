/*
 * Plays a module through libxmp alone and collects its 16-bit samples until the song first
 * repeats, as the reference the player's own output is compared with.
 */
#include "tests/player/libxmp_rendering.h"

#include <gtest/gtest.h>
#include <xmp.h>

namespace test_support {

std::vector<int16_t> libxmpRendering(const std::string& path, const RenderParameters& parameters) {
  std::vector<int16_t> samples;
  xmp_context context = xmp_create_context();
  EXPECT_EQ(xmp_load_module(context, path.c_str()), 0) << path;
  EXPECT_EQ(xmp_start_player(context, parameters.rate, 0), 0);
  EXPECT_EQ(xmp_set_player(context, XMP_PLAYER_MIX, parameters.separation), 0);
  EXPECT_EQ(xmp_set_player(context, XMP_PLAYER_AMP, parameters.amplification), 0);
  for (int channel : parameters.muted) xmp_channel_mute(context, channel, 1);
  xmp_frame_info frame;
  while (xmp_play_frame(context) == 0) {
    xmp_get_frame_info(context, &frame);
    // A non-zero loop count marks a frame of the repeat, so the break comes before the insert and
    // keeps that frame out.
    if (frame.loop_count > 0) break;
    auto* data = static_cast<const int16_t*>(frame.buffer);
    samples.insert(samples.end(), data, data + frame.buffer_size / 2);
  }
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  return samples;
}

}  // namespace test_support
