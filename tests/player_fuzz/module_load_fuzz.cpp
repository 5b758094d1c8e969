// libFuzzer target for the player's loading path: libxmp loads the bytes as a module;
// a module it takes is started and played for a while, and a view is drawn for every
// tick, each in turn (the channels read the samples at their play positions, the
// pattern view the module's patterns and tracks, the instruments their samples).
//
// Checks: no crash, no sanitizer report, no hang (the playing is bounded), and every
// tick's position within the module's own order list and pattern.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "player/decoder.h"
#include "player/views/view_set.h"

namespace {

constexpr int kTicks = 300;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  player::Decoder decoder;
  if (!decoder.loadBytes(std::span<const uint8_t>(data, size)).empty()) return 0;
  // A module of no channels (an XM may say 0) loads and plays in silence, as in puls.
  check(decoder.channels() >= 0 && decoder.channels() <= XMP_MAX_CHANNELS);
  if (!decoder.start(22050).empty()) return 0;
  const xmp_module_info& module = decoder.module();
  player::ViewSet views(module, decoder.channels(), false);
  for (int tick = 0; tick < kTicks && decoder.renderTick(); ++tick) {
    const xmp_frame_info& frame = decoder.frame();
    check(frame.pos >= 0 && frame.pos < module.mod->len);
    check(frame.row >= 0 && (frame.num_rows == 0 || frame.row < frame.num_rows));
    check(decoder.tickSamples().size() % 2 == 0);
    player::ViewInput input{module, frame, decoder.channels(), {}};
    input.muted.set(tick % XMP_MAX_CHANNELS);
    // One view a tick, in turn, the cursor moving on.
    static constexpr char kViews[] = {'t', 'i', 'm', 'c'};
    views.key(static_cast<uint16_t>(kViews[tick % 4]));
    views.key(0x5000);  // Down
    views.draw(player::kBody, input);
    if (tick == kTicks / 2) decoder.nextOrder();
  }
  return 0;
}
