// The mouse: MouseButtons, ShowMouse, HideMouse and the pointer's window-relative cell.
// The kit keeps the driver's show/hide counter balanced: it hides the pointer only when
// it shows it, so any number of drawings followed by one ShowMouse show it again.
#include "pc/mouse.h"
#include "kit/draw.h"
#include "kit/kit.h"
#include "kit/state.h"
#include "pc/video.h"

namespace kit {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

// The pointer's absolute 0-based cell.
void AbsolutePointer(int& column, int& row) {
  pc::Mouse& mouse = pc::mouse();
  if (pc::video().graphics()) {
    column = mouse.x() / kCellWidth;
    row = mouse.y() / kCellHeight;
  } else {
    column = mouse.x();
    row = mouse.y();
  }
}

}  // namespace

// x and y receive the pointer's screen cell, 1-based like window coordinates.
void MouseButtons(Int& button, Int& releases, Int& x, Int& y) {
  pc::Mouse& mouse = pc::mouse();
  if (!mouse.present()) return;
  releases = static_cast<Int>(mouse.takeReleases(button));
  button = static_cast<Int>(mouse.buttons());
  int column = 0, row = 0;
  AbsolutePointer(column, row);
  x = static_cast<Int>(column + 1);
  y = static_cast<Int>(row + 1);
}

void ShowMouse() {
  detail::State& s = detail::state();
  if (s.pointerShown || !pc::mouse().present()) return;
  pc::mouse().show();
  s.pointerShown = true;
}

void HideMouse() { detail::HidePointer(); }

PointerCell PointerPosition(int handle) {
  PointerCell result;
  const detail::Window* w = detail::OpenWindowAt(handle);
  if (!w || !pc::mouse().present()) return result;
  int column = 0, row = 0;
  AbsolutePointer(column, row);
  result.column = column - detail::InteriorLeft(*w);
  result.row = row - detail::InteriorTop(*w);
  bool inBox =
      column >= w->box.left && column <= w->box.right && row >= w->box.top && row <= w->box.bottom;
  bool inInterior = column >= detail::InteriorLeft(*w) && column <= detail::InteriorRight(*w) &&
                    row >= detail::InteriorTop(*w) && row <= detail::InteriorBottom(*w);
  result.place = inInterior ? PointerPlace::Interior
                 : inBox    ? PointerPlace::Frame
                            : PointerPlace::Outside;
  return result;
}

}  // namespace kit
