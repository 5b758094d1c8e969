/*
 * Works out the scroll position and the highlight colours that the views share.
 */
#include "player/views/view_input.h"

#include <algorithm>

namespace player {

int scrolledTop(int top, int cursor, int rows, int count) {
  if (rows <= 0) return 0;
  if (cursor < top) top = cursor;
  // From top 0, with 10 rows, cursor 12 gives 3: the cursor lands on the last row.
  if (cursor >= top + rows) top = cursor - rows + 1;
  return std::clamp(top, 0, std::max(0, count - rows));
}

uint8_t highlighted(const Style& style, uint8_t attr) {
  if ((style.bar & 0x0F) < (style.bar >> 4)) return style.bar;  // reverse video
  return static_cast<uint8_t>((style.bar & 0xF0) | (attr & 0x0F));
}

}  // namespace player
