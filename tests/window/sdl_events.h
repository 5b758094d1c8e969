#pragma once
// SDL events as SDL delivers them for one key press or release or typed text, for the
// window tests.

#include <SDL_events.h>

#include <cstdint>
#include <cstring>

namespace window_test {

inline SDL_Event keyDown(SDL_Scancode scancode, uint16_t mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event keyUp(SDL_Scancode scancode, uint16_t mod) {
  SDL_Event e = keyDown(scancode, mod);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

// A key press that also names its key (the layout's symbol).
inline SDL_Event keyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE) {
  SDL_Event e = keyDown(scancode, mod);
  e.key.keysym.sym = sym;
  return e;
}

inline SDL_Event textInput(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

}  // namespace window_test
