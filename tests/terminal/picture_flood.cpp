// A full-screen program for the terminal host's output tests: redraws the whole VGA
// graphics screen in other colours at every poll, as fast as it can, so that every
// frame is a full picture. Each key it takes is reported on descriptor 3 (when open)
// with what it has seen so far: "key CODE drawn N sent N pending N" (frames drawn,
// frames the host sent, bytes of a frame the terminal has not taken yet). 'q' ends it.

#include <unistd.h>

#include <array>
#include <cstdio>

#include "pc/dos/dos.h"
#include "pc/host.h"
#include "pc/host/terminal/terminal_host.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo = {"picture_flood", true};

void ProgramMain() {
  pc::Video& v = pc::video();
  v.setMode(pc::kModeGraphics);
  auto* terminal = dynamic_cast<pc::term::TerminalHost*>(&pc::host());
  std::array<uint8_t, pc::Video::kWidth> row{};
  for (unsigned drawn = 0;; ++drawn) {
    // Stripes that move with every frame: every row changes.
    for (int y = 0; y < pc::Video::kHeight; ++y) {
      for (int x = 0; x < pc::Video::kWidth; ++x) {
        row[static_cast<size_t>(x)] = static_cast<uint8_t>((x / 8 + y / 6 + drawn) % 16);
      }
      v.setPixels(0, y, row);
    }
    auto key = pc::keyboard().take();
    if (!key) continue;
    if (key->code == 'q') pc::dos().terminate(0);
    char report[128];
    int n = std::snprintf(report, sizeof report, "key %u drawn %u sent %llu pending %zu\n",
                          static_cast<unsigned>(key->code), drawn,
                          terminal ? static_cast<unsigned long long>(terminal->framesSent()) : 0ULL,
                          terminal ? terminal->pendingOutput() : 0);
    [[maybe_unused]] ssize_t written = ::write(3, report, static_cast<size_t>(n));
  }
}
