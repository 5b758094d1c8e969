// Figures, not a test: the cost of one frame of each view, in the graphics mode and in
// colour text, for a 4-channel and a 32-channel song played with the player's decoder;
// the first frame (every cell new) and the frames after it, in microseconds, and in per
// cent of a core at 30 frames a second.

#include <chrono>
#include <cstdio>
#include <vector>

#include "pc/host/headless.h"
#include "player/decoder.h"
#include "player/views/view_set.h"
#include "tests/player_views/test_song.h"

namespace {

using Clock = std::chrono::steady_clock;

player::test::SongPlan song(int channels) {
  player::test::SongPlan plan;
  plan.channels = channels;
  plan.samples = {{"sine", 400, 64, 0, 0, 400}, {"square", 300, 48, 0, 0, 300}};
  const int periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
  for (int row = 0; row < 64; row += 2) {
    for (int c = 0; c < channels; ++c) {
      plan.cells.push_back({0, row, c, periods[(row / 2 + c) % 8], 1 + c % 2, 0xA, 0x01});
    }
  }
  return plan;
}

double microseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

}  // namespace

int main() {
  constexpr int kMoments = 40, kDraws = 2000;
  const char* names[] = {"channels", "pattern", "instruments", "message", "help"};
  const char keys[] = {'c', 't', 'i', 'm', '?'};
  std::printf("%-8s %-12s %-12s %10s %10s %12s\n", "channels", "mode", "view", "first us",
              "frame us", "core @30fps");
  for (int channels : {4, 32}) {
    const std::vector<uint8_t> bytes = player::test::writeMod(song(channels));
    player::Decoder decoder;
    if (!decoder.loadBytes(bytes).empty() || !decoder.start(44100).empty()) {
      std::fprintf(stderr, "cannot play the %d-channel song\n", channels);
      return 1;
    }
    std::vector<xmp_frame_info> moments;
    for (int i = 0; i < kMoments && decoder.renderTick(); ++i) moments.push_back(decoder.frame());
    for (int mode : {pc::kModeGraphics, pc::kModeColourText}) {
      for (int v = 0; v < 5; ++v) {
        pc::HeadlessHost host;
        host.powerOn(pc::MachineConfig{});
        pc::video().setMode(mode);
        player::forgetGraphicsCells();
        player::ViewSet views(decoder.module(), channels, false);
        if (keys[v] != 'c') views.key(static_cast<uint16_t>(keys[v]));
        auto start = Clock::now();
        views.draw(player::kBody, player::ViewInput{decoder.module(), moments[0], channels, {}});
        const double first = microseconds(start);
        start = Clock::now();
        for (int i = 0; i < kDraws; ++i) {
          const xmp_frame_info& frame = moments[i % moments.size()];
          views.draw(player::kBody, player::ViewInput{decoder.module(), frame, channels, {}});
          pc::video().clearDamage();
        }
        const double us = microseconds(start) / kDraws;
        std::printf("%-8d %-12s %-12s %10.0f %10.1f %11.3f%%\n", channels,
                    mode == pc::kModeGraphics ? "graphics" : "colour text", names[v], first, us,
                    us * 30 / 1e6 * 100);
      }
    }
  }
  return 0;
}
