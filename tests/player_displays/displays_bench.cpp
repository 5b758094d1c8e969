// Figures, not a test: the cost of one frame of the player's displays, all three on, in
// the graphics mode and in colour text, for a 4-channel and a 32-channel song rendered
// with libxmp; in microseconds a frame and in per cent of a core at the frame rate.

#include <chrono>
#include <cstdio>
#include <vector>

#include "pc/host/headless.h"
#include "player/displays/displays.h"
#include "tests/player_displays/tiny_mod.h"

namespace {

using Clock = std::chrono::steady_clock;

// A moment of the song: what the displays get each frame.
struct Moment {
  xmp_frame_info frame;
  std::vector<int16_t> output;
};

std::vector<uint8_t> song(int channels) {
  std::vector<std::vector<int8_t>> samples{player::test::sineCycle(32),
                                           player::test::sineCycle(64, 90)};
  std::vector<player::test::TinyNote> notes;
  const int periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
  for (int row = 0; row < 64; row += 4) {
    for (int c = 0; c < channels; ++c) {
      notes.push_back({c, row, periods[(row / 4 + c) % 8], 1 + c % 2});
    }
  }
  return player::test::tinyMod(channels, samples, notes);
}

}  // namespace

int main() {
  constexpr int kMoments = 40, kDraws = 3000;
  std::printf("%-8s %-12s %10s %12s %12s\n", "channels", "mode", "first us", "frame us",
              "core @30fps");
  for (int channels : {4, 32}) {
    const std::vector<uint8_t> bytes = song(channels);
    // Render the song once, keeping a run of moments to cycle through.
    std::vector<Moment> moments;
    xmp_module_info module{};
    xmp_context context = xmp_create_context();
    std::vector<uint8_t> copy = bytes;
    if (xmp_load_module_from_memory(context, copy.data(), static_cast<long>(copy.size())) != 0) {
      std::fprintf(stderr, "cannot load the %d-channel song\n", channels);
      return 1;
    }
    xmp_start_player(context, 44100, 0);
    xmp_get_module_info(context, &module);
    std::vector<int16_t> output;
    for (int i = 0; i < 20 + kMoments; ++i) {
      xmp_play_frame(context);
      xmp_frame_info info{};
      xmp_get_frame_info(context, &info);
      const auto* pcm = static_cast<const int16_t*>(info.buffer);
      output.insert(output.end(), pcm, pcm + info.buffer_size / 2);
      if (output.size() > 4096) output.erase(output.begin(), output.end() - 4096);
      if (i >= 20) moments.push_back({info, output});
    }

    for (int mode : {pc::kModeGraphics, pc::kModeColourText}) {
      pc::HeadlessHost host;
      host.powerOn(pc::MachineConfig{});
      pc::video().setMode(mode);
      const auto start = Clock::now();
      player::Displays displays(pkg::answersOf(15), player::kBody, channels);
      player::HeardFrame heard{&module, &moments[0].frame, moments[0].output, 44100};
      displays.draw(pc::video(), heard);
      const double first = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      const auto loop = Clock::now();
      for (int i = 0; i < kDraws; ++i) {
        const Moment& m = moments[i % kMoments];
        heard.frame = &m.frame;
        heard.output = m.output;
        displays.draw(pc::video(), heard);
        pc::video().clearDamage();
      }
      const double us =
          std::chrono::duration<double, std::micro>(Clock::now() - loop).count() / kDraws;
      std::printf("%-8d %-12s %10.0f %12.1f %11.2f%%\n", channels,
                  mode == pc::kModeGraphics ? "graphics" : "colour text", first, us,
                  us * 30 / 1e6 * 100);
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
  }
  return 0;
}
