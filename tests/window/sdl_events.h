#pragma once
// SDL events as SDL delivers them for one key press or release, for the window tests.

#include <SDL_events.h>

#include <cstdint>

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

}  // namespace window_test
