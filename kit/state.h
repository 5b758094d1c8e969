#pragma once
// The kit's own state, shared by its files: the window table, the frame styles, the
// installed fonts, the monochrome mapping and the pointer's visibility as the kit set it.

#include <array>
#include <cstdint>

#include "kit/kit.h"

namespace kit::detail {

// An absolute rectangle, 0-based, corners included.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(Rect, Rect) = default;
};

struct Window {
  bool open = false;
  bool saved = false;  // opened with OpenWindow: CloseWindow restores what it covered
  int savedMode = 0;   // the video mode the saved contents belong to
  Rect box;            // frame included
  int style = 0;       // the window style byte
  uint8_t frameAttribute = 7;
  uint8_t colour = 7;  // the interior's current colour
};

constexpr int kFrameStyles = 16;
using FrameChars = std::array<uint8_t, 10>;
// clang-format off
enum FramePart {
  kTopLeft, kTopRight, kTop, kBottomLeft, kBottomRight, kBottom, kLeft, kRight,
  kTitleLeft, kTitleRight,
};
// clang-format on

struct State {
  std::array<Window, kHighestHandle + 1> windows{};  // index 0 unused
  std::array<FrameChars, kFrameStyles> frames{};
  std::array<bool, kHighestHandle + 1> fontInstalled{};
  int font = 0;
  int monoMode = 0;
  bool pointerShown = false;
};

State& state();

// The installed fonts' data (1-16; 0 is "none"), apart from State in zero storage: only
// the pages of fonts actually installed are ever touched.
using FontTable = std::array<FontData, kHighestHandle + 1>;
FontTable& fonts();

// The built-in frame styles (1-9; the others start as style 1).
void ResetFrames();

// The open window behind a handle, or nullptr.
Window* OpenWindowAt(int handle);

// Frame width of a window style: 1 with a frame, 0 for style 0.
inline int FrameWidth(int style) { return (style & 15) != 0 ? 1 : 0; }
// The first interior cell of a window, absolute 0-based.
inline int InteriorLeft(const Window& w) { return w.box.left + FrameWidth(w.style); }
inline int InteriorTop(const Window& w) { return w.box.top + FrameWidth(w.style); }
inline int InteriorRight(const Window& w) { return w.box.right - FrameWidth(w.style); }
inline int InteriorBottom(const Window& w) { return w.box.bottom - FrameWidth(w.style); }

// Hides the pointer before drawing (once; ShowMouse shows it again).
void HidePointer();

}  // namespace kit::detail
