#pragma once
// Runs kit code on the headless host with a chosen machine, and small screen helpers.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/kit.h"
#include "pc/host/headless.h"
#include "pc/machine.h"
#include "pc/video.h"

namespace kit::test {

inline pc::MachineConfig Machine(int mode, bool mouse = true) {
  pc::MachineConfig config;
  config.adapter = pc::kAdapterVga;
  config.display = mode == pc::kModeMonoText ? pc::kDisplayAnalogMono : pc::kDisplayAnalogColour;
  config.initialMode = mode;
  config.mousePresent = mouse;
  return config;
}

// A font whose glyphs differ row by row (blank space and 255), so that pixels show which
// cell was drawn where.
inline FontData PatternFont() {
  FontData font{};
  font[0] = 14;
  font[1] = 8;
  for (int c = 0; c < 256; ++c) {
    for (int y = 0; y < 14; ++y) {
      font[2 + c * 14 + y] = c == ' ' || c == 255 ? 0 : static_cast<uint8_t>(c * 7 + y * 37 + 1);
    }
  }
  return font;
}

// Runs `body` after InitWindows; in the graphics mode with the pattern font selected.
inline void OnScreen(int mode, const std::function<void()>& body, bool mouse = true) {
  pc::HeadlessHost host;
  host.powerOn(Machine(mode, mouse));
  host.run([&] {
    InitWindows();
    if (pc::video().graphics()) {
      Int font = 1, result = 0;
      InstallFont(font, PatternFont(), result);
      font = 1;
      SelectFont(font);
    }
    body();
  });
}

// Covers the screen with a pattern of different characters and attributes.
inline void Scribble() {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      Int l = static_cast<Int>(column + 1), t = static_cast<Int>(row + 1), r = l, b = t;
      Int ch = static_cast<Int>(33 + (column * 3 + row) % 90);
      Int attribute = static_cast<Int>((column + row * 5) % 256);
      ScreenFill(l, t, r, b, ch, attribute);
    }
  }
}

// Everything the screen holds: cells (as shown) and, in graphics, every pixel.
struct Snapshot {
  std::vector<ShownCell> cells;
  std::vector<uint8_t> pixels;
  bool operator==(const Snapshot& o) const {
    if (pixels != o.pixels || cells.size() != o.cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].ch != o.cells[i].ch || cells[i].attribute != o.cells[i].attribute) return false;
    }
    return true;
  }
};

inline Snapshot Take() {
  Snapshot s;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) s.cells.push_back(CellAt(column, row));
  }
  if (pc::video().graphics()) {
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) s.pixels.push_back(pc::video().pixel(x, y));
    }
  }
  return s;
}

// Row text of cells [from, to] (0-based, inclusive) as shown.
inline std::string Cells(int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) {
    text.push_back(static_cast<char>(CellAt(column, row).ch));
  }
  return text;
}

}  // namespace kit::test
