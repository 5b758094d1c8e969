#pragma once
// What every view draws from: the song, its state at the heard moment, and which
// channels are muted; and the little they share in drawing.

#include <xmp.h>

#include <bitset>
#include <cstdint>

#include "player/displays/layout.h"
#include "player/screen_text.h"

namespace player {

struct ViewInput {
  const xmp_module_info& module;
  const xmp_frame_info& frame;
  int channels = 0;
  std::bitset<XMP_MAX_CHANNELS> muted;
};

// The first of `count` lines to show in `rows` rows so that `cursor` is among them,
// moving as little as possible from `top`.
int scrolledTop(int top, int cursor, int rows, int count);

// `attr`'s colour on the highlight bar (the playing row, the cursor): the top line's
// background in colour, reverse video in monochrome.
uint8_t highlighted(const Style& style, uint8_t attr);

// The bytes of a fixed-size name field up to its first NUL.
template <size_t N>
std::string_view fieldText(const char (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length]) ++length;
  return {field, length};
}

}  // namespace player
