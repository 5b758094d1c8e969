// The displays on a real host, to look at: a generated 8-channel song rendered with
// libxmp (not sounded), all three displays drawn from it at 30 frames a second, in the
// graphics mode on a VGA with a colour monitor and in text otherwise. Any key ends it.

#include <xmp.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video.h"
#include "player/displays/displays.h"
#include "player/displays/graphics_text.h"
#include "tests/player_displays/tiny_mod.h"

// Builds a small module in memory, lets libxmp render it and feeds the result to the displays as
// if a sound device were playing it. Setup goes from choosing a screen mode to loading the song,
// starting the player and building the displays for the module's channel count. Each pass of the
// loop then renders up to the wall clock, trims the output to its newest part, draws, and sleeps
// until the next slot. The module info, the latest frame info and the trimmed output are what the
// displays see of the song.
const pc::ProgramInfo kProgramInfo = {"displays_demo", true};

namespace {

std::vector<uint8_t> demoSong() {
  std::vector<int8_t> noise(512);
  unsigned seed = 7;
  for (int8_t& v : noise) {
    // Unsigned arithmetic wraps, so the fixed seed gives the same noise on each run; dividing by 3
    // keeps values within -42 to 42.
    seed = seed * 1103515245 + 12345;
    v = static_cast<int8_t>(static_cast<int8_t>(seed >> 16) / 3);
  }
  std::vector<int8_t> square(64);
  for (size_t i = 0; i < square.size(); ++i) square[i] = i < 32 ? 70 : -70;
  const int scale[] = {428, 381, 339, 320, 285, 254, 226, 214};
  std::vector<player::test::TinyNote> notes;
  for (int row = 0; row < 64; ++row) {
    if (row % 4 == 0) notes.push_back({0, row, scale[(row / 4) % 8], 1});
    if (row % 8 == 0) notes.push_back({1, row, scale[(row / 8 + 2) % 8] * 2, 2});
    if (row % 16 == 4) notes.push_back({2, row, 160, 3});
    // The channel cycles through 3 to 7, so a note comes back to the same channel every 10 rows;
    // halving the period raises it an octave.
    if (row % 2 == 0) notes.push_back({3 + (row / 2) % 5, row, scale[(row * 3) % 8] / 2, 1});
  }
  return player::test::tinyMod(8, {player::test::sineCycle(32), square, noise}, notes);
}

}  // namespace

void ProgramMain() {
  pc::Video& video = pc::video();
  const bool vga =
      video.adapter() == pc::kAdapterVga && (video.display() == pc::kDisplayAnalogColour ||
                                             video.display() == pc::kDisplayEnhancedColour);
  const bool mono =
      video.display() == pc::kDisplayMono || video.display() == pc::kDisplayAnalogMono;
  // A VGA with a monochrome monitor fails the colour test above and gets monochrome text.
  video.setMode(vga ? pc::kModeGraphics : mono ? pc::kModeMonoText : pc::kModeColourText);
  video.setCursorVisible(false);
  player::putText(video, 2, 1, "The player's displays: all three on, 8 channels. Any key ends.",
                  0x0F);

  std::vector<uint8_t> song = demoSong();
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, song.data(), static_cast<long>(song.size())) != 0) {
    pc::dos().terminate(1);
  }
  constexpr int kRate = 44100;
  xmp_start_player(context, kRate, 0);
  xmp_module_info module{};
  xmp_get_module_info(context, &module);
  player::Displays displays(pkg::answersOf(15), player::kBody, module.mod->chn);

  std::vector<int16_t> output;
  // Zeroed because the first pass can draw before a whole millisecond has passed, with nothing
  // rendered yet.
  xmp_frame_info frame{};
  int64_t rendered = 0;  // frames of output so far
  const auto start = std::chrono::steady_clock::now();
  for (int shown = 0;; ++shown) {
    if (pc::keyboard().take()) break;
    // Render up to the wall clock, as a sound device would have played it.
    const auto now = std::chrono::steady_clock::now() - start;
    const int64_t due =
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count() * kRate / 1000;
    while (rendered < due) {
      if (xmp_play_frame(context) != 0) xmp_restart_module(context);
      xmp_get_frame_info(context, &frame);
      const auto* pcm = static_cast<const int16_t*>(frame.buffer);
      output.insert(output.end(), pcm, pcm + frame.buffer_size / 2);
      // The size is in bytes and a stereo frame of 16-bit values takes 4: 3528 bytes are 1764
      // values but 882 frames.
      rendered += frame.buffer_size / 4;
    }
    // Keeps the newest 4096 stereo frames; the even count leaves the left channel first.
    if (output.size() > 8192) output.erase(output.begin(), output.end() - 8192);
    player::putText(video, 2, 3,
                    "time " + std::to_string(frame.time / 1000) + " s   row " +
                        std::to_string(frame.row) + "   ",
                    0x07);
    displays.draw(video, {&module, &frame, output, kRate});
    // Deadlines count from the start, so a slow draw does not delay later ones: pass 2 ends at 99
    // ms.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(33 * (shown + 1)));
  }
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  pc::dos().terminate(0);
}
