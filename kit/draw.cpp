// The drawing services for code that draws inside an open window, in window-relative
// positions (0, 0 is the interior's first cell).
#include "kit/draw.h"

#include "kit/cells.h"
#include "kit/state.h"

namespace kit {
namespace {

// The absolute rectangle of a window-relative one, or false for a handle not open.
bool Absolute(int handle, int left, int top, int right, int bottom, detail::Rect& r) {
  const detail::Window* w = detail::OpenWindowAt(handle);
  if (!w) return false;
  int x = detail::InteriorLeft(*w), y = detail::InteriorTop(*w);
  r = {x + left, y + top, x + right, y + bottom};
  return true;
}

}  // namespace

void PutText(int handle, int column, int row, uint8_t attribute, std::string_view bytes) {
  detail::Rect r;
  if (!Absolute(handle, column, row, column, row, r)) return;
  detail::HidePointer();
  for (size_t i = 0; i < bytes.size(); ++i) {
    detail::PutCell(r.left + static_cast<int>(i), r.top, static_cast<uint8_t>(bytes[i]), attribute);
  }
}

void DrawFrame(int handle, int left, int top, int right, int bottom, int style, uint8_t attribute) {
  detail::Rect r;
  if (!Absolute(handle, left, top, right, bottom, r)) return;
  detail::HidePointer();
  detail::DrawBox(r, style & 15, attribute);
  if (style & 0x10) detail::DrawShadow(r);
}

void BlankRect(int handle, int left, int top, int right, int bottom, uint8_t attribute) {
  detail::Rect r;
  if (!Absolute(handle, left, top, right, bottom, r)) return;
  detail::HidePointer();
  detail::FillRect(r, ' ', attribute);
}

void ExchangeColours(int handle, int left, int top, int right, int bottom) {
  detail::Rect r;
  if (!Absolute(handle, left, top, right, bottom, r)) return;
  detail::HidePointer();
  detail::ExchangeRect(r);
}

}  // namespace kit
