#pragma once
// The window host lives in a module of its own (libpc_window.so beside the executable),
// so that a terminal run never loads SDL.

#include <string>

#include "pc/host.h"
#include "pc/program.h"

namespace pc::boot {

// The window host, or null with `why` telling what failed.
Host* loadWindowHost(const ProgramInfo& info, std::string& why);

}  // namespace pc::boot
