#pragma once
// Keys typed at the window while a child program runs on its terminal: SDL's key and
// text events turned into what a terminal sends (through the emulation, so that the
// cursor-key and keypad modes the child chose hold). Characters come from SDL's text
// input, so keyboard layouts and dead keys work; Ctrl and Alt combinations and keys
// without a character come from the key events.

#include <SDL_events.h>

#include "pc/host/child_terminal/pty_screen.h"

namespace pc::window {

class PtyKeys {
 public:
  // True when the event was a key or text event (whether it typed anything or not).
  bool apply(const SDL_Event& event, PtyScreen& screen);

 private:
  // A Ctrl or Alt combination was sent from its key event; text SDL may bring with it
  // is dropped so that it counts once.
  bool dropNextText_ = false;
};

}  // namespace pc::window
