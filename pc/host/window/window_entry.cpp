#include "pc/host/window/window_entry.h"

#include "pc/host/window/window_host.h"

extern "C" __attribute__((visibility("default"))) pc::Host* pc_create_window_host(
    const pc::ProgramInfo* info) {
  // The host lives until the program ends; endProgram and closing the window exit.
  return pc::window::WindowHost::open(info && info->name ? info->name : "").release();
}
