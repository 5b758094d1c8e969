#pragma once
// A text cell in the graphics mode: an 8x14 glyph drawn in pixels, foreground and
// background from the attribute's two halves. Everything that writes text over the
// 640x350 screen (the window kit with its own fonts, the player with the adapter's)
// draws its cells here.

#include <cstdint>

#include "pc/video.h"

namespace pc {

inline constexpr int kCellWidth = Video::kWidth / Video::kColumns;  // 8
inline constexpr int kCellHeight = Video::kHeight / Video::kRows;   // 14

// Draws `glyph` (kCellHeight bytes, one a row, top first, leftmost pixel in the most
// significant bit; nullptr: a blank cell) at text cell (column, row). Outside the
// screen nothing is drawn.
void drawTextCell(Video& video, int column, int row, const uint8_t* glyph, uint8_t attribute);

// The adapter's own glyph of `ch` (pc/rom_font.h).
const uint8_t* romGlyph(uint8_t ch);

}  // namespace pc
