#pragma once
// SDL's audio calls, from libSDL2 loaded the first time a sound device other than the
// sound server is wanted. The player does not link SDL: in a terminal with the sound
// server, SDL and the display libraries it brings along (X11, Wayland, EGL) are never
// mapped.

#include <SDL.h>

#include <string>

namespace player {

struct SdlAudio {
  decltype(&SDL_SetHint) setHint;
  decltype(&SDL_InitSubSystem) initSubSystem;
  decltype(&SDL_QuitSubSystem) quitSubSystem;
  decltype(&SDL_GetError) getError;
  decltype(&SDL_OpenAudioDevice) openAudioDevice;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
  decltype(&SDL_LockAudioDevice) lockAudioDevice;
  decltype(&SDL_UnlockAudioDevice) unlockAudioDevice;
  decltype(&SDL_GetAudioDeviceStatus) getAudioDeviceStatus;
  decltype(&SDL_GetCurrentAudioDriver) getCurrentAudioDriver;
};

// SDL's calls, loaded once and kept for the rest of the run; null with `why` telling what
// failed (no libSDL2, or one without these calls).
const SdlAudio* sdlAudio(std::string& why);

}  // namespace player
