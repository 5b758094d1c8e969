#pragma once
// Where the 640x350 screen sits in the window: the largest 4:3 rectangle centred in the
// renderer's output (each screen pixel about 1.37 times taller than wide, as a monitor of
// the time showed it), and the way back from a window point to a screen position.

namespace pc::window {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(Rect, Rect) = default;
};

// The window in its own coordinates and the renderer's output in pixels; they differ on
// HiDPI screens.
struct Viewport {
  int windowWidth = 640, windowHeight = 480;
  int outputWidth = 640, outputHeight = 480;
};

// The screen's rectangle in output pixels, letterboxed.
Rect letterbox(int outputWidth, int outputHeight);

struct ScreenPoint {
  int x = 0, y = 0;
  friend bool operator==(ScreenPoint, ScreenPoint) = default;
};

// A window point as the mouse driver reports it: pixels in graphics, cells in the text
// modes; points in the letterbox bars go to the nearest edge of the screen.
ScreenPoint screenPosition(const Viewport& viewport, int windowX, int windowY, bool graphics);

}  // namespace pc::window
