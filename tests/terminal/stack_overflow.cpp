// A full-screen program for the terminal host's tests that overflows its stack once the
// terminal is taken: the fault must still put the terminal back.

#include <cstdint>

#include "pc/host.h"
#include "pc/program.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo = {"stack_overflow", true};

namespace {

volatile bool deeperStill = true;

int deeper(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (!deeperStill) return frame[0];
  return deeper(depth + 1) + frame[0];
}

}  // namespace

void ProgramMain() {
  const char* text = "overflowing";
  for (int i = 0; text[i]; ++i)
    pc::video().setCell(i, 0, pc::Cell{static_cast<uint8_t>(text[i]), 7});
  pc::host().present();
  deeper(0);
}
