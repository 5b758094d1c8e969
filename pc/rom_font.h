#pragma once
// The display adapter's own 8x14 character set, used to show the text modes as pixels.
// Glyph c is bytes 14c to 14c+13, one byte per row, top row first, leftmost pixel in the
// most significant bit.

#include <array>
#include <cstdint>

namespace pc {

extern const std::array<uint8_t, 256 * 14> kRomFont;

}  // namespace pc
