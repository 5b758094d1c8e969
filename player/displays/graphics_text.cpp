#include "player/displays/graphics_text.h"

#include "pc/rom_font.h"

namespace player {

void putCell(pc::Video& video, int column, int row, pc::Cell cell) {
  if (!video.graphics()) {
    video.setCell(column, row, cell);
    return;
  }
  if (column < 0 || column >= pc::Video::kColumns || row < 0 || row >= pc::Video::kRows) return;
  const uint8_t fg = cell.attr & 15, bg = cell.attr >> 4;
  for (int y = 0; y < 14; ++y) {
    const uint8_t bits = pc::kRomFont[cell.ch * 14 + y];
    uint8_t pixels[8];
    for (int x = 0; x < 8; ++x) pixels[x] = (bits & (0x80 >> x)) ? fg : bg;
    video.setPixels(column * 8, row * 14 + y, pixels);
  }
}

void putText(pc::Video& video, int column, int row, std::string_view text, uint8_t attr) {
  for (char c : text) {
    if (column >= pc::Video::kColumns) break;
    putCell(video, column++, row, {static_cast<uint8_t>(c), attr});
  }
}

}  // namespace player
