#pragma once
// The Unicode character that shows a dot cell's pattern: a Braille pattern (U+2800 on)
// or a sextant of the block mosaics (U+1FB00 on, with the half and full blocks where a
// sextant has the same look).

#include <cstdint>
#include <string>

#include "pc/video.h"

namespace pc {

// `dots` as Video::dots gives them; for None, a blank.
char32_t dotCharacter(DotShape shape, uint8_t dots);
std::string dotCharacterUtf8(DotShape shape, uint8_t dots);
// Braille numbers its dots down the left column (1, 2, 3), down the right (4, 5, 6),
// then the bottom row (7, 8); dot n is bit n - 1 of the offset from U+2800.
inline constexpr int kBrailleBit[4][kDotColumns] = {{0, 3}, {1, 4}, {2, 5}, {6, 7}};

// The dots of a Braille pattern character (U+2801-U+28FF), 0 for any other character.
// Inline: the window module, which takes no host library, reads them too.
inline uint8_t brailleDots(char32_t ch) {
  if (ch <= 0x2800 || ch > 0x28FF) return 0;
  uint8_t dots = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < kDotColumns; ++column) {
      if ((ch - 0x2800) & (1u << kBrailleBit[row][column])) dots |= dotBit(column, row);
    }
  }
  return dots;
}

}  // namespace pc
