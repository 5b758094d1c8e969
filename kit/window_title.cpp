/*
 * Repaints a window's top edge and sets a title into it. WindowTitle checks the window and the
 * position, puts a negated error code into handle or position, and passes good calls on to
 * DrawTitle. DrawTitle paints the plain edge before the title, so a longer earlier title leaves
 * nothing behind.
 */
#include "kit/window_title.h"

#include <algorithm>
#include <string>

#include "kit/cells.h"
#include "kit/kit.h"

namespace kit::detail {

void DrawTitle(const Window& window, int position, uint8_t attribute, std::string_view text) {
  const Rect& box = window.box;
  const FrameChars& f = state().frames[window.style & 15];
  for (int column = box.left + 1; column < box.right; ++column) {
    PutCell(column, box.top, f[kTop], window.frameAttribute);
  }
  if (text.empty()) return;
  int room = box.right - box.left - 1;  // cells between the corners
  // Two marks and at least one character need three cells.
  if (room < 3) return;
  text = text.substr(0, static_cast<size_t>(room - 2));
  // With a box from 0 to 10, "ABC" makes a block of 5, centred at 0 + (11 - 5) / 2 = 3.
  int block = static_cast<int>(text.size()) + 2;
  // 1-based column left + position + 1 is 0-based box.left + position + 1.
  int start =
      position == 0 ? box.left + (box.right - box.left + 1 - block) / 2 : box.left + position + 1;
  // The cut above keeps the block within the room, so the upper bound is never below the lower
  // one, as std::clamp requires.
  start = std::clamp(start, box.left + 1, box.right - block);
  PutCell(start, box.top, f[kTitleLeft], window.frameAttribute);
  for (size_t i = 0; i < text.size(); ++i) {
    PutCell(start + 1 + static_cast<int>(i), box.top, static_cast<uint8_t>(text[i]), attribute);
  }
  PutCell(start + block - 1, box.top, f[kTitleRight], window.frameAttribute);
}

}  // namespace kit::detail

namespace kit {

void WindowTitle(Int& handle, Int& position, Int& attribute, std::string& text) {
  detail::Window* window = detail::OpenWindowAt(handle);
  if (!window) {
    handle = handle < 1 || handle > kHighestHandle ? -kErrorBadHandle : -kErrorNotOpen;
    return;
  }
  if (detail::FrameWidth(window->style) == 0) {
    handle = -kErrorBadStyle;
    return;
  }
  if (position < 0 || position > 254) {
    position = -kErrorBadRectangle;
    return;
  }
  detail::HidePointer();
  detail::DrawTitle(*window, position, static_cast<uint8_t>(attribute), text);
}

}  // namespace kit
