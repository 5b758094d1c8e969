/*
 * Turns glyph bitmaps into rows of palette indices and hands each row to Video::setPixels.
 */
#include "pc/text_cell.h"

#include "pc/rom_font.h"

namespace pc {

void drawTextCell(Video& video, int column, int row, const uint8_t* glyph, uint8_t attribute) {
  if (column < 0 || column >= Video::kColumns || row < 0 || row >= Video::kRows) return;
  // 0x1E gives foreground 14 on background 1: all four high bits are colour, none means blinking.
  const uint8_t fg = attribute & 15, bg = attribute >> 4;
  for (int y = 0; y < kCellHeight; ++y) {
    const uint8_t bits = glyph ? glyph[y] : 0;
    uint8_t pixels[kCellWidth];
    for (int x = 0; x < kCellWidth; ++x) pixels[x] = (bits & (0x80 >> x)) ? fg : bg;
    video.setPixels(column * kCellWidth, row * kCellHeight + y, pixels);
  }
}

const uint8_t* romGlyph(uint8_t ch) { return &kRomFont[static_cast<size_t>(ch) * kCellHeight]; }

}  // namespace pc
