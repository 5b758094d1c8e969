/*
 * Routes characters through one cell writer, which picks adapter cells or drawn glyphs by video
 * mode.
 */
#include "player/displays/graphics_text.h"

#include "pc/text_cell.h"

namespace player {

void putCell(pc::Video& video, int column, int row, pc::Cell cell) {
  if (!video.graphics()) {
    video.setCell(column, row, cell);
    return;
  }
  pc::drawTextCell(video, column, row, pc::romGlyph(cell.ch), cell.attr);
}

void putText(pc::Video& video, int column, int row, std::string_view text, uint8_t attr) {
  for (char c : text) {
    // Only the right edge is checked; a negative column is passed on unchanged.
    if (column >= pc::Video::kColumns) break;
    putCell(video, column++, row, {static_cast<uint8_t>(c), attr});
  }
}

}  // namespace player
