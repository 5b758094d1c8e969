// A stand-in PC program for the attach tests, run as a child of a window: a graphics
// card (colour bars under a changed palette, a frame, a diagonal), then, at the first
// key, a text screen with that key's code; the second key ends it with a notice ('c'
// first runs a child of its own, see ProgramMain). It
// writes a line to its terminal while it runs, and logs to ATTACH_CARD_LOG (if set) its
// pid, the screens it shows and the keys it gets.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/dos/dos.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo = {"attach card", true};

namespace {

void log(const std::string& line) {
  if (const char* path = std::getenv("ATTACH_CARD_LOG")) {
    if (FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "%s\n", line.c_str());
      std::fclose(file);
    }
  }
}

void fill(int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) pc::video().setPixel(x, y, colour);
  }
}

void graphicsCard() {
  pc::Video& v = pc::video();
  v.setMode(pc::kModeGraphics);
  v.setPalette(1, 0x09);  // a changed register: bright blue
  fill(0, 0, 639, 349, 1);
  for (int c = 0; c < 16; ++c) fill(c * 40, 100, c * 40 + 39, 199, static_cast<uint8_t>(c));
  fill(0, 0, 639, 0, 15);
  fill(0, 349, 639, 349, 15);
  fill(0, 0, 0, 349, 15);
  fill(639, 0, 639, 349, 15);
  for (int x = 0; x < 350; ++x) v.setPixel(x + 145, x, 14);
}

void text(int column, int row, const std::string& s, uint8_t attr) {
  for (size_t i = 0; i < s.size(); ++i) {
    pc::video().setCell(column + static_cast<int>(i), row,
                        pc::Cell{static_cast<uint8_t>(s[i]), attr});
  }
}

std::string hex4(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
  return buffer;
}

}  // namespace

void ProgramMain() {
  log("pid " + std::to_string(getpid()));
  // Written to the terminal: the window shows it once the card has gone.
  std::printf("attach card was here\n");
  std::fflush(stdout);
  graphicsCard();
  log("graphics");
  pc::KeyPress key = pc::keyboard().read();
  log("key " + hex4(key.code));
  // 'c' runs the command in ATTACH_CARD_CHILD (when set) as a program runs its own
  // child, then waits for the next key on the same screen.
  const std::string child = pc::dos().environment("ATTACH_CARD_CHILD");
  while (key.code == 'c' && !child.empty()) {
    int exitCode = -1;
    int error = pc::dos().exec("\\COMMAND.COM", "/C " + child, exitCode);
    log("child " + std::to_string(error) + " " + std::to_string(exitCode));
    key = pc::keyboard().read();
    log("key " + hex4(key.code));
  }
  pc::video().setMode(pc::kModeColourText);
  pc::video().setBrightBackground(true);
  text(2, 1, "Attach card: key " + hex4(key.code), 0x1E);
  text(2, 3, "Press a key to end.", 0x07);
  pc::video().setCursor(2, 4);
  pc::host().present();
  log("text");
  key = pc::keyboard().read();
  log("key " + hex4(key.code));
  pc::host().endProgram(0, "attach card done\n");
}
