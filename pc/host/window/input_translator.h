#pragma once
// Turns SDL's input events into the stand-in PC's keyboard and mouse: key codes with
// their Shift state, characters typed (as code page 437), Ctrl-Break, the pointer's
// position on the screen and the buttons held; the wheel types Up and Down.

#include <SDL_events.h>

#include <string_view>

#include "pc/host/key_sink.h"
#include "pc/host/window/screen_geometry.h"

namespace pc::window {

// Pushes every code page 437 character of a UTF-8 text into `keys` (or the PC's own
// keyboard); characters the code page lacks are dropped.
void typeText(std::string_view utf8, bool shift, KeySink& keys);
void typeText(std::string_view utf8, bool shift);

class InputTranslator {
 public:
  enum class Outcome { Nothing, Input, Redraw, Close };

  // A new window size or pixel density: the pointer keeps its place in the window.
  void setViewport(const Viewport& viewport);
  const Viewport& viewport() const { return viewport_; }

  // Applies one event to the key sink and, while that is the PC's own keyboard, to
  // pc::mouse().
  Outcome apply(const SDL_Event& event);

  // Where keys go from now on; nullptr: the PC's own keyboard.
  void setKeySink(KeySink* keys) { keys_ = keys ? keys : &own_; }

  // Forgets buttons and Shift (after focus loss or a child program).
  void releaseAll();

  // After a change between graphics and text modes the mouse driver's units change
  // (pixels or cells): the pointer's position follows, from where it is in the window.
  void followVideoMode();

  // The mouse has been in the window at least once (until then there is no pointer to
  // show).
  bool pointerKnown() const { return pointerKnown_; }

 private:
  Outcome key(const SDL_KeyboardEvent& event);
  bool ownKeys() const { return keys_ == &own_; }
  void moveMouse(int windowX, int windowY);

  OwnKeyboard own_;
  KeySink* keys_ = &own_;
  Viewport viewport_;
  int buttons_ = 0;
  bool pointerKnown_ = false;  // the mouse was in the window at least once
  int windowX_ = 0, windowY_ = 0;
  bool graphics_ = false;  // the mode the position was mapped for
  // A key that gave its own code (with Ctrl or Alt) may bring text as well; that text
  // is dropped so the key counts once.
  bool dropNextText_ = false;
};

}  // namespace pc::window
