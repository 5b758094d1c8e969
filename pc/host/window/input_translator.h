#pragma once
// Turns SDL's input events into the stand-in PC's keyboard and mouse: key codes with
// their Shift state, characters typed (as code page 437), Ctrl-Break, the pointer's
// position on the screen and the buttons held.

#include <SDL_events.h>

#include <string_view>

#include "pc/host/window/screen_geometry.h"

namespace pc::window {

// Pushes every code page 437 character of a UTF-8 text into the keyboard; characters
// the code page lacks are dropped.
void typeText(std::string_view utf8, bool shift);

class InputTranslator {
 public:
  enum class Outcome { Nothing, Input, Redraw, Close };

  void setViewport(const Viewport& viewport) { viewport_ = viewport; }
  const Viewport& viewport() const { return viewport_; }

  // Applies one event to pc::keyboard() and pc::mouse().
  Outcome apply(const SDL_Event& event);

  // Forgets buttons and Shift (after focus loss or a child program).
  void releaseAll();

 private:
  Outcome key(const SDL_KeyboardEvent& event);
  void moveMouse(int windowX, int windowY);

  Viewport viewport_;
  int buttons_ = 0;
  // A key that gave its own code (with Ctrl or Alt) may bring text as well; that text
  // is dropped so the key counts once.
  bool dropNextText_ = false;
};

}  // namespace pc::window
