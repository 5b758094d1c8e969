// Opening and closing windows: OpenWindow, OpenWindowLocal, CloseWindow, and the
// interior's colour (WindowColor, ClearWindow).
#include "kit/cells.h"
#include "kit/explode.h"
#include "kit/kit.h"
#include "kit/state.h"
#include "kit/window_area.h"
#include "kit/window_title.h"
#include "pc/video.h"

namespace kit {
namespace {

// The style's low four bits pick the frame and these bits add effects: 146 is 0x92, frame 2 with
// shadow and explosion.
constexpr int kShadowBit = 0x10;
constexpr int kExplodeBit = 0x80;

// Called once OpenWindowAt has found no open window: a handle within range can then only be one
// that is not open.
Int HandleError(Int handle) {
  return handle < 1 || handle > kHighestHandle ? -kErrorBadHandle : -kErrorNotOpen;
}

// Checks the arguments common to both openings; writes the error and gives false.
bool CheckOpen(Int left, Int top, Int right, Int bottom, Int style, Int& handle) {
  // The range is checked first because the handle indexes the window table just below.
  if (handle < 1 || handle > kHighestHandle) {
    handle = -kErrorBadHandle;
    return false;
  }
  if (detail::state().windows[handle].open) {
    handle = -kErrorAlreadyOpen;
    return false;
  }
  // Coordinates are 1-based and inclusive. With a frame 1 cell wide, right - left must be at least
  // 2: three columns, one of them left for the interior.
  int frame = detail::FrameWidth(style);
  if (left < 1 || top < 1 || right > pc::Video::kColumns || bottom > pc::Video::kRows ||
      right - left < 2 * frame || bottom - top < 2 * frame) {
    handle = -kErrorBadRectangle;
    return false;
  }
  return true;
}

// Expects arguments that CheckOpen has passed. The record is filled before anything is drawn,
// because the interior's bounds and the title are worked out from it.
void Open(Int left, Int top, Int right, Int bottom, Int style, Int attribute,
          const std::string& title, Int handle, bool saved) {
  detail::Window& w = detail::state().windows[handle];
  w = detail::Window{};
  w.open = true;
  w.saved = saved;
  // CloseWindow compares this with the mode it finds, to decide whether the saved cells may go
  // back.
  w.savedMode = pc::video().mode();
  w.box = {left - 1, top - 1, right - 1, bottom - 1};
  w.style = style & 0xFF;
  w.frameAttribute = static_cast<uint8_t>(attribute);
  // The interior starts in the frame's colour; WindowColor changes only this field.
  w.colour = w.frameAttribute;

  detail::HidePointer();
  if (style & kExplodeBit) detail::Explode(w.box, style & 15, w.frameAttribute);
  detail::DrawBox(w.box, style & 15, w.frameAttribute);
  detail::FillRect({detail::InteriorLeft(w), detail::InteriorTop(w), detail::InteriorRight(w),
                    detail::InteriorBottom(w)},
                   ' ', w.frameAttribute);
  if (detail::FrameWidth(style) != 0) detail::DrawTitle(w, 0, w.frameAttribute, title);
  if (style & kShadowBit) detail::DrawShadow(w.box);
}

}  // namespace

void OpenWindow(Int& left, Int& top, Int& right, Int& bottom, Int& style, Int& attribute,
                std::string& title, std::span<uint16_t> save, Int& handle) {
  if (!CheckOpen(left, top, right, bottom, style, handle)) return;
  detail::Rect box{left - 1, top - 1, right - 1, bottom - 1};
  bool shadow = style & kShadowBit;
  // The buffer must hold the shadow's cells too, and is checked before the screen or the window
  // table is touched.
  if (static_cast<size_t>(detail::SaveWords(box, shadow)) > save.size()) {
    handle = -kErrorSaveTooSmall;
    return;
  }
  // The save has to come before Open draws, or the buffer would hold the new window instead of
  // what lay beneath it.
  detail::SaveArea(box, shadow, save);
  Open(left, top, right, bottom, style, attribute, title, handle, true);
}

// Stores nothing of the screen, so CloseWindow frees the handle but leaves the window's picture
// where it is.
void OpenWindowLocal(Int& left, Int& top, Int& right, Int& bottom, Int& style, Int& attribute,
                     std::string& title, Int& /*save*/, Int& handle) {
  if (!CheckOpen(left, top, right, bottom, style, handle)) return;
  Open(left, top, right, bottom, style, attribute, title, handle, false);
}

// Needs the buffer that OpenWindow filled. If it is too small, the window stays open and the call
// can be repeated with a larger one.
void CloseWindow(Int& handle, std::span<uint16_t> save) {
  detail::Window* w = detail::OpenWindowAt(handle);
  if (!w) {
    handle = HandleError(handle);
    return;
  }
  bool shadow = w->style & kShadowBit;
  // Contents saved in another video mode (a program run meanwhile changed it) are not
  // put back: the screen they belonged to is gone.
  if (w->saved && w->savedMode == pc::video().mode()) {
    if (static_cast<size_t>(detail::SaveWords(w->box, shadow)) > save.size()) {
      handle = -kErrorSaveTooSmall;
      return;
    }
    detail::HidePointer();
    detail::RestoreArea(w->box, shadow, save);
  }
  *w = detail::Window{};
  HideMouse();
}

// Records the colour without drawing; ClearWindow is what fills the interior with it.
void WindowColor(Int& handle, Int& attribute) {
  detail::Window* w = detail::OpenWindowAt(handle);
  if (!w) {
    handle = HandleError(handle);
    return;
  }
  w->colour = static_cast<uint8_t>(attribute);
}

void ClearWindow(Int& handle) {
  detail::Window* w = detail::OpenWindowAt(handle);
  if (!w) {
    handle = HandleError(handle);
    return;
  }
  detail::HidePointer();
  detail::FillRect({detail::InteriorLeft(*w), detail::InteriorTop(*w), detail::InteriorRight(*w),
                    detail::InteriorBottom(*w)},
                   ' ', w->colour);
}

}  // namespace kit
