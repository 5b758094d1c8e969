// The benchmark's stand-in for a player's scopes: the graphics screen with a still top
// and its lower 250 pixel rows drawn anew 30 times a second, every row changing. ESC
// ends it.

#include <cstdint>

#include "pc/dos/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo = {"graphics_frames", true};

namespace {

constexpr int kTop = pc::Video::kHeight - 250;
constexpr uint64_t kFrameMs = 1000 / 30;

// A frame of moving bands: each row's colours shift with the frame number.
void drawFrame(pc::Video& v, int frame) {
  for (int y = kTop; y < pc::Video::kHeight; ++y) {
    for (int x = 0; x < pc::Video::kWidth; ++x) {
      v.setPixel(x, y, static_cast<uint8_t>(((x >> 4) + (y >> 3) + frame) & 15));
    }
  }
}

}  // namespace

void ProgramMain() {
  pc::Video& v = pc::video();
  v.setMode(pc::kModeGraphics);
  for (int y = 0; y < kTop; ++y) {
    for (int x = 0; x < pc::Video::kWidth; ++x) v.setPixel(x, y, (x / 80) % 2 ? 1 : 9);
  }
  uint64_t next = pc::host().milliseconds();
  for (int frame = 0;; ++frame) {
    drawFrame(v, frame);
    next += kFrameMs;
    pc::host().waitUntil(next);
    // Watching the clock, as a player paces its frames; after a stall it starts afresh.
    uint64_t now = pc::host().milliseconds();
    if (now > next + kFrameMs) next = now;
    while (auto key = pc::keyboard().take()) {
      if (key->code == 27) pc::dos().terminate(0);
    }
  }
}
