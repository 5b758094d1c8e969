/*
 * Looks up SDL's audio functions in the shared library at run time and hands them out as one table
 * of pointers. The first sdlAudio call runs load, and its result, good or bad, stays in a function
 * static that later calls read, so a failed load is not tried again.
 */
#include "player/sdl_audio.h"

#include <dlfcn.h>

namespace player {

namespace {

struct Loaded {
  SdlAudio calls{};
  std::string why;
  bool ok = false;
};

template <typename F>
bool find(void* library, const char* name, F& call) {
  call = reinterpret_cast<F>(dlsym(library, name));
  return call != nullptr;
}

Loaded load() {
  Loaded loaded;
  // The library the window module links against; already mapped in a window.
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    loaded.why = error ? error : "libSDL2-2.0.so.0 not found";
    return loaded;
  }
  SdlAudio& c = loaded.calls;
  // Stops at the first name that is missing, leaving the pointers after it null from `calls{}`;
  // the table may be used only when `ok` is true.
  loaded.ok = find(library, "SDL_SetHint", c.setHint) &&
              find(library, "SDL_InitSubSystem", c.initSubSystem) &&
              find(library, "SDL_QuitSubSystem", c.quitSubSystem) &&
              find(library, "SDL_GetError", c.getError) &&
              find(library, "SDL_OpenAudioDevice", c.openAudioDevice) &&
              find(library, "SDL_CloseAudioDevice", c.closeAudioDevice) &&
              find(library, "SDL_PauseAudioDevice", c.pauseAudioDevice) &&
              find(library, "SDL_LockAudioDevice", c.lockAudioDevice) &&
              find(library, "SDL_UnlockAudioDevice", c.unlockAudioDevice) &&
              find(library, "SDL_GetAudioDeviceStatus", c.getAudioDeviceStatus) &&
              find(library, "SDL_GetCurrentAudioDriver", c.getCurrentAudioDriver);
  if (!loaded.ok) loaded.why = "libSDL2-2.0.so.0 lacks its audio calls";
  // Kept open: SDL's audio thread and its hints live until the program ends.
  return loaded;
}

}  // namespace

const SdlAudio* sdlAudio(std::string& why) {
  static const Loaded loaded = load();
  if (!loaded.ok) {
    why = loaded.why;
    return nullptr;
  }
  // Points into the static, so callers may keep it; `why` is left as it was.
  return &loaded.calls;
}

}  // namespace player
