#pragma once
// Text cells on the player's screen in any mode: in the text modes a cell of the adapter,
// in the graphics mode the glyph drawn in pixels from the adapter's 8 x 14 character set,
// foreground and background from the attribute's two halves.

#include <cstdint>
#include <string_view>

#include "pc/video.h"

namespace player {

void putCell(pc::Video& video, int column, int row, pc::Cell cell);
// CP437 bytes from (column, row) on, clipped at the screen's right edge.
void putText(pc::Video& video, int column, int row, std::string_view text, uint8_t attr);

}  // namespace player
