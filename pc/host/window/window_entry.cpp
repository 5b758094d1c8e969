#include "pc/host/window/window_entry.h"

#include <errno.h>

#include <SDL_error.h>

#include "pc/host/window/window_host.h"

extern "C" __attribute__((visibility("default"))) pc::Host* pc_create_window_host(
    const pc::ProgramInfo* info) {
  // The host lives until the program ends; endProgram and closing the window exit.
  // The title is the command's name (songpick-plain is its own); for a program that
  // names none, the name it was started by.
  const char* title = info && info->command ? info->command : program_invocation_short_name;
  if (!title || !*title) title = info && info->name ? info->name : "";
  return pc::window::WindowHost::open(title, info ? info->closeNotice : nullptr,
                                      info && info->closeBreaks)
      .release();
}

// Why the last pc_create_window_host gave no host, as SDL tells it.
extern "C" __attribute__((visibility("default"))) const char* pc_window_host_error() {
  return SDL_GetError();
}
