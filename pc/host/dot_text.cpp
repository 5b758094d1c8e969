#include "pc/host/dot_text.h"

#include "pc/utf8.h"

namespace pc {

namespace {

char32_t braille(uint8_t dots) {
  char32_t offset = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < kDotColumns; ++column) {
      if (dots & dotBit(column, row)) offset |= 1u << kBrailleBit[row][column];
    }
  }
  return 0x2800 + offset;
}

// Sextants number their dots row by row as the dot bits do. The block mosaics leave out
// the four patterns older blocks have: none, the left and the right half, all.
char32_t sextant(uint8_t dots) {
  dots &= 0x3F;
  constexpr uint8_t kLeft = 0x15, kRight = 0x2A, kAll = 0x3F;
  switch (dots) {
    case 0: return U' ';
    case kLeft: return U'\u258C';
    case kRight: return U'\u2590';
    case kAll: return U'\u2588';
    default: break;
  }
  return 0x1FB00 + dots - 1 - (dots > kLeft ? 1 : 0) - (dots > kRight ? 1 : 0);
}

}  // namespace

char32_t dotCharacter(DotShape shape, uint8_t dots) {
  switch (shape) {
    case DotShape::Braille: return braille(dots);
    case DotShape::Sextant: return sextant(dots);
    case DotShape::None: break;
  }
  return U' ';
}

std::string dotCharacterUtf8(DotShape shape, uint8_t dots) {
  std::string out;
  appendUtf8(out, dotCharacter(shape, dots));
  return out;
}

}  // namespace pc
