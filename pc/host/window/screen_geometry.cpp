/*
 * Places the PC's 4:3 picture in the window's output, and turns a window point into a PC pixel or
 * text cell by way of the same rectangle.
 */
#include "pc/host/window/screen_geometry.h"

#include <algorithm>
#include <cmath>

#include "pc/video.h"

namespace pc::window {

Rect letterbox(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  Rect r;
  // Cross-multiplied to compare with 4:3 in whole numbers: 1920x1080 is too wide, so the picture
  // takes the full height and is 1440 wide, with bars of 240 at the sides.
  if (static_cast<long>(outputWidth) * 3 <= static_cast<long>(outputHeight) * 4) {
    r.w = outputWidth;
    r.h = static_cast<int>((static_cast<long>(outputWidth) * 3 + 2) / 4);
  } else {
    r.h = outputHeight;
    r.w = static_cast<int>((static_cast<long>(outputHeight) * 4 + 1) / 3);
  }
  r.x = (outputWidth - r.w) / 2;
  r.y = (outputHeight - r.h) / 2;
  return r;
}

ScreenPoint screenPosition(const Viewport& viewport, int windowX, int windowY, bool graphics) {
  Rect dest = letterbox(viewport.outputWidth, viewport.outputHeight);
  if (dest.w == 0 || viewport.windowWidth <= 0 || viewport.windowHeight <= 0) return {};
  // The centre of the window point, in output pixels.
  double ox = (windowX + 0.5) * viewport.outputWidth / viewport.windowWidth;
  double oy = (windowY + 0.5) * viewport.outputHeight / viewport.windowHeight;
  int x = static_cast<int>(std::floor((ox - dest.x) * Video::kWidth / dest.w));
  int y = static_cast<int>(std::floor((oy - dest.y) * Video::kHeight / dest.h));
  // A point on a bar counts as the nearest edge of the picture.
  x = std::clamp(x, 0, Video::kWidth - 1);
  y = std::clamp(y, 0, Video::kHeight - 1);
  if (graphics) return {x, y};
  return {x / (Video::kWidth / Video::kColumns), y / (Video::kHeight / Video::kRows)};
}

}  // namespace pc::window
