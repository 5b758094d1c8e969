// Start-up and display operations: InitWindows, VideoInfo, SetMonoMode,
// BrightBackground, ScreenFill.
#include "kit/cells.h"
#include "kit/kit.h"
#include "kit/state.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace kit {

void InitWindows() {
  detail::State& s = detail::state();
  s.windows.fill(detail::Window{});
  s.monoMode = 0;
  s.fontInstalled.fill(false);
  s.font = 0;
  s.pointerShown = pc::mouse().visible();
  detail::ResetFrames();
  detail::ResetShownCells();
}

void VideoInfo(Int& adapter, Int& display, Int& columns, Int& rows, Int& mode) {
  pc::Video& video = pc::video();
  adapter = static_cast<Int>(video.adapter());
  display = static_cast<Int>(video.display());
  columns = pc::Video::kColumns;
  rows = pc::Video::kRows;
  mode = static_cast<Int>(video.mode());
}

// 0: attributes written as given; 2: the monochrome mapping (see MappedAttribute). The
// mapping keeps bit 7 only on attributes with a black foreground, as a background bit:
// mapped screens never blink.
void SetMonoMode(Int& mode) {
  if (mode != 0 && mode != 2) {
    mode = -kErrorBadStyle;
    return;
  }
  detail::state().monoMode = mode;
  if (mode == 2) pc::video().setBrightBackground(true);
}

void BrightBackground(Int& on) { pc::video().setBrightBackground(on != 0); }

void ScreenFill(Int& left, Int& top, Int& right, Int& bottom, Int& character, Int& attribute) {
  if (left < 1 || top < 1 || right > pc::Video::kColumns || bottom > pc::Video::kRows ||
      left > right || top > bottom) {
    left = -kErrorBadRectangle;
    return;
  }
  detail::HidePointer();
  detail::FillRect({left - 1, top - 1, right - 1, bottom - 1}, static_cast<uint8_t>(character),
                   static_cast<uint8_t>(attribute));
}

}  // namespace kit
