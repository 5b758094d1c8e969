#include "player/screen_text.h"

#include <algorithm>
#include <cstdio>

#include "pc/video.h"

namespace player {

namespace {

constexpr Style kColour = {
    .bar = 0x1F, .label = 0x03, .value = 0x0F, .accent = 0x0E, .note = 0x0C,
    .body = 0x07, .dim = 0x08, .level = 0x0A, .rule = 0x01,
};
// Monochrome: normal, bright, and reverse video only.
constexpr Style kMono = {
    .bar = 0x70, .label = 0x07, .value = 0x0F, .accent = 0x0F, .note = 0x0F,
    .body = 0x07, .dim = 0x07, .level = 0x07, .rule = 0x07,
};

constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLeftHalf = 221;

}  // namespace

const Style& currentStyle() {
  return pc::video().mode() == pc::kModeMonoText ? kMono : kColour;
}

void putText(int column, int row, uint8_t attr, std::string_view text, int width) {
  pc::Video& v = pc::video();
  for (int i = 0; i < width; ++i) {
    auto ch = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : uint8_t{' '};
    v.setCell(column + i, row, pc::Cell{ch, attr});
  }
}

int putField(int column, int row, uint8_t attr, std::string_view text) {
  putText(column, row, attr, text, static_cast<int>(text.size()));
  return column + static_cast<int>(text.size());
}

void fill(int column, int row, uint8_t attr, uint8_t ch, int width) {
  for (int i = 0; i < width; ++i) pc::video().setCell(column + i, row, pc::Cell{ch, attr});
}

void putBar(int column, int row, uint8_t attr, int value, int maximum, int width,
            uint8_t empty) {
  if (width <= 0) return;
  int halves = maximum > 0 ? std::clamp(value, 0, maximum) * width * 2 / maximum : 0;
  for (int i = 0; i < width; ++i) {
    int here = halves - i * 2;
    uint8_t ch = here >= 2 ? kFullBlock : here == 1 ? kLeftHalf : empty;
    pc::video().setCell(column + i, row, pc::Cell{ch, attr});
  }
}

std::string clockText(int milliseconds) {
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
