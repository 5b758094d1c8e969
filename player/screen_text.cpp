/*
 * Puts text, runs and bars into the screen's cells and formats clock times. The writing functions
 * all go through put, which hands a cell to the video object in text modes and in the graphics
 * mode draws its glyph, unless a static record says the same cell is already there. That record
 * knows only what put has drawn, so forgetGraphicsCells has to run after a mode change.
 */
#include "player/screen_text.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>

#include "pc/video.h"
#include "player/displays/graphics_text.h"

namespace player {

namespace {

// clang-format off
constexpr Style kColour = {
    .bar = 0x1F, .label = 0x03, .value = 0x0F, .accent = 0x0E, .note = 0x0C,
    .body = 0x07, .dim = 0x08, .level = 0x0A, .rule = 0x01,
};
// clang-format on
// Monochrome: normal, bright, and reverse video only.
// clang-format off
constexpr Style kMono = {
    .bar = 0x70, .label = 0x07, .value = 0x0F, .accent = 0x0F, .note = 0x0F,
    .body = 0x07, .dim = 0x07, .level = 0x07, .rule = 0x07,
};
// clang-format on

constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLeftHalf = 221;

// What the graphics mode shows in each cell, so that a cell drawn again as it is costs
// no glyph drawing (the text modes' cells tell that themselves).
struct GraphicsCells {
  std::array<pc::Cell, pc::Video::kCells> cells{};
  // Needed beside the cells: a zeroed cell is a possible value, and character 0 with attribute 0
  // would otherwise seem drawn already.
  std::bitset<pc::Video::kCells> known;
};

GraphicsCells& graphicsCells() {
  static GraphicsCells instance;
  return instance;
}

void put(int column, int row, pc::Cell cell) {
  pc::Video& v = pc::video();
  if (!v.graphics()) {
    v.setCell(column, row, cell);
    return;
  }
  // Checked before the index is formed: a column one past the right edge would otherwise count as
  // the first cell of the next row.
  if (column < 0 || column >= pc::Video::kColumns || row < 0 || row >= pc::Video::kRows) return;
  GraphicsCells& shown = graphicsCells();
  int at = row * pc::Video::kColumns + column;
  if (shown.known.test(at) && shown.cells[at] == cell) return;
  shown.cells[at] = cell;
  shown.known.set(at);
  putCell(v, column, row, cell);
}

}  // namespace

void forgetGraphicsCells() { graphicsCells().known.reset(); }

const Style& currentStyle() { return pc::video().mode() == pc::kModeMonoText ? kMono : kColour; }

void putText(int column, int row, uint8_t attr, std::string_view text, int width) {
  for (int i = 0; i < width; ++i) {
    auto ch = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : uint8_t{' '};
    put(column + i, row, pc::Cell{ch, attr});
  }
}

int putField(int column, int row, uint8_t attr, std::string_view text) {
  putText(column, row, attr, text, static_cast<int>(text.size()));
  return column + static_cast<int>(text.size());
}

void fill(int column, int row, uint8_t attr, uint8_t ch, int width) {
  for (int i = 0; i < width; ++i) put(column + i, row, pc::Cell{ch, attr});
}

void putBar(int column, int row, uint8_t attr, int value, int maximum, int width, uint8_t empty) {
  if (width <= 0) return;
  // Counted in half cells, rounded down: 5 of 8 over 4 cells gives 5 halves, so `here` runs 5, 3,
  // 1, -1 and the bar shows two full blocks, a left half and one empty cell.
  int halves = maximum > 0 ? std::clamp(value, 0, maximum) * width * 2 / maximum : 0;
  for (int i = 0; i < width; ++i) {
    int here = halves - i * 2;
    uint8_t ch = here >= 2 ? kFullBlock : here == 1 ? kLeftHalf : empty;
    put(column + i, row, pc::Cell{ch, attr});
  }
}

std::string clockText(int milliseconds) {
  // Negative times show as 0:00; 3725000 ms is 3725 s and gives 1:02:05.
  int seconds = std::max(0, milliseconds) / 1000;
  char text[16];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  }
  return text;
}

}  // namespace player
