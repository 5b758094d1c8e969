// Printing into a window's interior: WindowPrint (carriage return, line feed and "~"
// start a new row; a carriage return followed by a line feed starts one) and
// WindowPrintRaw (every byte a glyph). Both wrap at the interior's right edge and stop
// at its bottom; nothing scrolls.
#include "kit/cells.h"
#include "kit/kit.h"
#include "kit/state.h"

namespace kit {
namespace {

void Print(Int& handle, Int& column, Int& row, Int& attribute, const std::string& text,
           bool controls) {
  detail::Window* w = detail::OpenWindowAt(handle);
  if (!w) {
    handle = handle < 1 || handle > kHighestHandle ? -kErrorBadHandle : -kErrorNotOpen;
    return;
  }
  if (column < 0 || row < 0) {
    column = -kErrorBadRectangle;
    return;
  }
  const int width = detail::InteriorRight(*w) - detail::InteriorLeft(*w) + 1;
  const int height = detail::InteriorBottom(*w) - detail::InteriorTop(*w) + 1;
  const uint8_t colour = static_cast<uint8_t>(attribute);
  int c = column % width;
  int r = row + column / width;
  detail::HidePointer();
  for (size_t i = 0; i < text.size() && r < height; ++i) {
    uint8_t ch = static_cast<uint8_t>(text[i]);
    if (controls && (ch == '\r' || ch == '\n' || ch == '~')) {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      c = 0;
      ++r;
      continue;
    }
    detail::PutCell(detail::InteriorLeft(*w) + c, detail::InteriorTop(*w) + r, ch, colour);
    if (++c == width) {
      c = 0;
      ++r;
    }
  }
}

}  // namespace

void WindowPrint(Int& handle, Int& column, Int& row, Int& attribute, std::string& text) {
  Print(handle, column, row, attribute, text, true);
}

void WindowPrintRaw(Int& handle, Int& column, Int& row, Int& attribute, std::string& text) {
  Print(handle, column, row, attribute, text, false);
}

}  // namespace kit
