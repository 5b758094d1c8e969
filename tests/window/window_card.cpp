// A test card in a real window, for the end-to-end test: draws a graphics-mode or
// text-mode card, writes the headless rendering of the same screen as a PNG, opens the
// window host the way the start-up does (dlopen from the executable's directory) and
// then logs every key, Ctrl-Break and mouse change on stdout, one line each.
//   window_card graphics|text reference.png [--no-window]
// Keys: 'm' shows the pointer, 's' runs a child program (suspend and resume), 'q' ends in
// text mode with a notice on the screen.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/host/headless.h"
#include "pc/host/window/window_entry.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/rom_font.h"
#include "pc/timer.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo{"window card", true};

namespace {

void fill(int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) pc::video().setPixel(x, y, colour);
  }
}

// Text in graphics from the adapter's font, `scale` pixels per font pixel.
void print(int x, int y, const std::string& text, uint8_t colour, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = &pc::kRomFont[static_cast<uint8_t>(text[i]) * 14];
    for (int row = 0; row < 14; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        if (!(glyph[row] & (0x80 >> bit))) continue;
        int px = x + (static_cast<int>(i) * 8 + bit) * scale, py = y + row * scale;
        fill(px, py, px + scale - 1, py + scale - 1, colour);
      }
    }
  }
}

void graphicsCard() {
  pc::Video& v = pc::video();
  v.setMode(pc::kModeGraphics);
  v.setPalette(6, 0x14);  // brown, as the BIOS sets it
  v.setPalette(1, 0x09);  // a changed register: bright blue background
  fill(0, 0, 639, 349, 1);
  for (int c = 0; c < 16; ++c) fill(c * 40, 30, c * 40 + 39, 99, static_cast<uint8_t>(c));
  // A frame one pixel wide, corners marked so that a flip would show.
  fill(0, 0, 639, 0, 15);
  fill(0, 349, 639, 349, 15);
  fill(0, 0, 0, 349, 15);
  fill(639, 0, 639, 349, 15);
  fill(4, 4, 24, 24, 4);
  fill(615, 325, 635, 345, 2);
  for (int i = 0; i < 200; ++i) v.setPixel(220 + i, 140 + i / 2, 14);
  print(40, 120, "WINDOW CARD", 15, 3);
  print(40, 200, "640x350, 16 colours", 14, 2);
  // Fine lines, one pixel wide with one between: rows across, then columns.
  for (int y = 250; y < 340; y += 2) fill(360, y, 600, y, 15);
  for (int x = 40; x < 200; x += 2) fill(x, 250, x, 339, 15);
}

void textCard() {
  pc::Video& v = pc::video();
  v.setMode(pc::kModeColourText);
  v.setBrightBackground(true);
  v.setCursorVisible(false);
  for (int row = 0; row < pc::Video::kRows; ++row) {
    for (int column = 0; column < pc::Video::kColumns; ++column) {
      v.setCell(column, row, pc::Cell{' ', 0x17});
    }
  }
  const std::string title = "Text card: all 256 glyphs";
  for (size_t i = 0; i < title.size(); ++i) {
    v.setCell(2 + static_cast<int>(i), 0, pc::Cell{static_cast<uint8_t>(title[i]), 0x1F});
  }
  // The glyphs, 32 a row, each row in its own attribute.
  const uint8_t rowAttrs[8] = {0x0F, 0x1E, 0x2F, 0x3F, 0x4E, 0x5F, 0x70, 0x6F};
  for (int c = 0; c < 256; ++c) {
    int row = 2 + c / 32, column = 8 + (c % 32) * 2;
    uint8_t attr = rowAttrs[c / 32];
    v.setCell(column, row, pc::Cell{static_cast<uint8_t>(c), attr});
    v.setCell(column + 1, row, pc::Cell{' ', attr});
  }
  // The sixteen backgrounds, bright ones included.
  for (int bg = 0; bg < 16; ++bg) {
    for (int k = 0; k < 4; ++k) {
      v.setCell(8 + bg * 4 + k, 12, pc::Cell{'#', static_cast<uint8_t>(bg << 4 | (bg ^ 15))});
    }
  }
  // A double frame round rows 14 to 23.
  for (int column = 1; column < 79; ++column) {
    v.setCell(column, 14, pc::Cell{205, 0x1E});
    v.setCell(column, 23, pc::Cell{205, 0x1E});
  }
  for (int row = 15; row < 23; ++row) {
    v.setCell(0, row, pc::Cell{186, 0x1E});
    v.setCell(79, row, pc::Cell{186, 0x1E});
  }
  v.setCell(0, 14, pc::Cell{201, 0x1E});
  v.setCell(79, 14, pc::Cell{187, 0x1E});
  v.setCell(0, 23, pc::Cell{200, 0x1E});
  v.setCell(79, 23, pc::Cell{188, 0x1E});
}

pc::Host* openWindow() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return nullptr;
  std::string dir(self, static_cast<size_t>(n));
  dir.resize(dir.rfind('/') + 1);
  void* module = dlopen((dir + "libpc_window.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "%s\n", dlerror());
    return nullptr;
  }
  auto create =
      reinterpret_cast<decltype(&pc_create_window_host)>(dlsym(module, "pc_create_window_host"));
  return create ? create(&kProgramInfo) : nullptr;
}

void log(const char* format, int a, int b = 0, int c = 0) {
  std::printf(format, a, b, c);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool window = argc == 3;
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "--no-window")) {
    std::fprintf(stderr, "usage: window_card graphics|text reference.png [--no-window]\n");
    return 2;
  }
  pc::powerOn(pc::MachineConfig{});
  if (std::string(argv[1]) == "text") {
    textCard();
  } else {
    graphicsCard();
  }
  if (!pc::HeadlessHost::savePng(argv[2])) return 2;
  if (!window) return 0;
  pc::Host* host = openWindow();
  if (!host) {
    std::fprintf(stderr, "window_card: no window\n");
    return 2;
  }
  pc::setHost(host);
  pc::timer().powerOn();
  log("ready\n", 0);

  int x = pc::mouse().x(), y = pc::mouse().y(), buttons = 0;
  for (;;) {
    if (auto key = pc::keyboard().take()) {
      log("key %04X shift %d\n", key->code, key->shift);
      if (key->code == 'm') pc::mouse().show();
      if (key->code == 's') {
        host->suspend();
        int status = std::system("sleep 0.3");
        host->resume();
        log("resumed %d\n", status);
      }
      if (key->code == 'q') {
        pc::video().setMode(pc::kModeColourText);
        for (char c : std::string("Card closed.\r\n")) {
          pc::video().teletype(static_cast<uint8_t>(c), 7);
        }
        host->endProgram(0, "bye\n");
      }
    }
    if (pc::keyboard().takeBreak()) log("break\n", 0);
    int held = pc::mouse().buttons();
    if (held != buttons || pc::mouse().x() != x || pc::mouse().y() != y) {
      buttons = held;
      x = pc::mouse().x();
      y = pc::mouse().y();
      log("mouse %d %d %d\n", x, y, buttons);
    }
  }
}
