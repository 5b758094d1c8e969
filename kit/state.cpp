/*
 * Holds the kit's one State and one font table as function-local statics, created on first use, so
 * callers of state() and fonts() share the same objects. Frame characters are zero until
 * ResetFrames fills them, which InitWindows does at start-up.
 */
#include "kit/state.h"

#include "pc/mouse.h"

namespace kit::detail {

State& state() {
  static State instance;
  return instance;
}

FontTable& fonts() {
  static FontTable table{};
  return table;
}

void ResetFrames() {
  static constexpr FrameChars kSingle = {218, 191, 196, 192, 217, 196, 179, 179, 180, 195};
  static constexpr FrameChars kBuiltIn[] = {
      {32, 32, 32, 32, 32, 32, 32, 32, 32, 32},            // 0: no frame
      kSingle,                                             // 1: single line
      {201, 187, 205, 200, 188, 205, 186, 186, 181, 198},  // 2: double line
      {213, 184, 205, 212, 190, 205, 179, 179, 181, 198},  // 3: double top and bottom
      {214, 183, 196, 211, 189, 196, 186, 186, 180, 195},  // 4: double sides
      {219, 219, 219, 219, 219, 219, 219, 219, 219, 219},  // 5: solid block
      {178, 178, 178, 178, 178, 178, 178, 178, 178, 178},  // 6: dark shade
      {177, 177, 177, 177, 177, 177, 177, 177, 177, 177},  // 7: medium shade
      {176, 176, 176, 176, 176, 176, 176, 176, 176, 176},  // 8: light shade
      {220, 220, 220, 223, 223, 223, 219, 219, 219, 219},  // 9: half blocks
  };
  auto& frames = state().frames;
  for (int style = 0; style < kFrameStyles; ++style) {
    // The table ends at style 9, so 10 to 15 take the single line.
    frames[style] = style < 10 ? kBuiltIn[style] : kSingle;
  }
}

// The result points into the shared table, so changes made through it last.
Window* OpenWindowAt(int handle) {
  if (handle < 1 || handle > kHighestHandle) return nullptr;
  Window& window = state().windows[handle];
  return window.open ? &window : nullptr;
}

void HidePointer() {
  State& s = state();
  // Repeated drawings hide the driver's pointer once, so its hide count stays even.
  if (!s.pointerShown) return;
  pc::mouse().hide();
  s.pointerShown = false;
}

}  // namespace kit::detail
