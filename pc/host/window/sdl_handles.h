#pragma once
// SDL objects with one owner, destroyed when the owner goes, on every path.

#include <SDL.h>

#include <memory>

namespace pc::window {

struct SdlWindowDelete {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlSurfaceDelete {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlWindowDelete>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlSurfaceDelete>;

}  // namespace pc::window
