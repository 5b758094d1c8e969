#pragma once
// A window's top edge with a title between the frame style's title marks.

#include <cstdint>
#include <string_view>

#include "kit/state.h"

namespace kit::detail {

// Redraws the top edge of `window` and writes `text` (cut to fit between the corners)
// between the marks: position 0 centres the block, 1 to 254 starts it at column
// left + position + 1 (1-based). An empty text leaves the edge plain.
void DrawTitle(const Window& window, int position, uint8_t attribute, std::string_view text);

}  // namespace kit::detail
