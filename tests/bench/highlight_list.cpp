// A list of 14-cell slots with a highlight that Up and Down move, as a menu has: the
// benchmark's stand-in for "a key that moves a highlight". ESC or F10 ends it.

#include <string>

#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo = {"highlight_list", true};

namespace {

constexpr int kSlots = 12, kLeft = 33, kTop = 6, kWidth = 14;
constexpr uint8_t kNormal = 0x1F, kHighlight = 0x30, kDesktop = 0x30;

void slot(int index, bool highlighted) {
  std::string name = " SONG" + std::to_string(index + 1) + ".MOD";
  name.resize(kWidth, ' ');
  for (int i = 0; i < kWidth; ++i) {
    pc::video().setCell(kLeft + i, kTop + index,
                        {static_cast<uint8_t>(name[i]), highlighted ? kHighlight : kNormal});
  }
}

}  // namespace

void ProgramMain() {
  pc::Video& v = pc::video();
  v.setMode(pc::kModeColourText);
  v.setBrightBackground(true);
  v.setCursorVisible(false);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) v.setCell(column, row, {255, kDesktop});
  }
  for (int i = 0; i < kSlots; ++i) slot(i, i == 0);
  int current = 0;
  for (;;) {
    auto key = pc::keyboard().take();
    if (!key) continue;
    int next = current;
    if (key->code == 0x5000 && current + 1 < kSlots) next = current + 1;
    if (key->code == 0x4800 && current > 0) next = current - 1;
    if (key->code == 27 || key->code == 0x4400) break;
    if (next != current) {
      slot(current, false);
      slot(next, true);
      current = next;
    }
  }
  pc::dos().terminate(0);
}
