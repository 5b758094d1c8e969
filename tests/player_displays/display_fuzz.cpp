// libFuzzer target for the player's displays: the bytes are loaded as a module, which is
// played on the headless host (the null output, paced by the virtual clock) by every
// player variant (the sixteen answer sets) on a VGA (the graphics mode), a colour text
// adapter and a monochrome one, drawing header and displays for a few frames. Halfway
// the song jumps an order, so that the displays follow a change of position.
//
// Checks: no crash, hang or sanitizer report; every display lies within the body below
// the header, every channel's box within the channels' display.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "package/variant_format.h"
#include "pc/host.h"
#include "pc/host/headless.h"
#include "pc/video.h"
#include "player/command.h"
#include "player/decoder.h"
#include "player/displays/layout.h"
#include "player/installed_variant.h"
#include "player/player_session.h"

namespace {

constexpr int kFrames = 4;

void check(bool condition) {
  if (!condition) std::abort();
}

bool within(const player::CellRect& inner, const player::CellRect& outer) {
  if (inner.empty()) return true;
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.columns <= outer.left + outer.columns &&
         inner.top + inner.rows <= outer.top + outer.rows;
}

pc::MachineConfig machine(int adapter) {
  pc::MachineConfig config;
  config.adapter = adapter;
  config.display = adapter == pc::kAdapterMda   ? pc::kDisplayMono
                   : adapter == pc::kAdapterEga ? pc::kDisplayEnhancedColour
                                                : pc::kDisplayAnalogColour;
  config.initialMode = adapter == pc::kAdapterMda ? pc::kModeMonoText : pc::kModeColourText;
  return config;
}

void checkScreen(const player::PlayerSession& session) {
  const player::DisplayLayout& layout = session.displays().layout();
  check(within(layout.oscilloscope, player::kBody));
  check(within(layout.analyser, player::kBody));
  check(within(layout.channels, player::kBody));
  for (const player::CellRect& box : layout.channelBoxes) check(within(box, layout.channels));
}

// Plays the song with `answers` on `adapter` for a few frames.
void play(std::span<const uint8_t> bytes, int adapter, const pkg::Answers& answers) {
  pc::HeadlessHost host;
  host.powerOn(machine(adapter));
  host.run(
      [&] {
        player::Decoder decoder;
        if (!decoder.loadBytes(bytes).empty()) return;
        player::InstalledVariant variant;
        variant.file.status = pkg::VariantStatus::Installed;
        variant.file.answers = answers;
        variant.answers = answers;
        player::SessionSetup setup{player::Song{"./fuzz.mod", "fuzz.mod", "FUZZ.MOD"}, variant,
                                   false};
        player::PlayerSession session(decoder, setup);
        if (!session.failure().empty()) return;
        const uint64_t end = pc::host().milliseconds() + kFrames * player::kFrameMs;
        bool jumped = false;
        while (pc::host().milliseconds() < end && session.step()) {
          if (!jumped && pc::host().milliseconds() * 2 >= end) {
            session.apply(player::Command{player::Command::Kind::NextOrder});
            jumped = true;
          }
        }
        checkScreen(session);
      },
      false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  {
    // Modules libxmp refuses go no further.
    player::Decoder decoder;
    if (!decoder.loadBytes(bytes).empty()) return 0;
  }
  for (int adapter : {pc::kAdapterVga, pc::kAdapterEga, pc::kAdapterMda}) {
    for (int number = 0; number < pkg::kVariantCount; ++number) {
      play(bytes, adapter, pkg::answersOf(number));
    }
  }
  return 0;
}
