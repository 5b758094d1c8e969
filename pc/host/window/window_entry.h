#pragma once
// The one entry point of the window host module (libpc_window.so). The start-up loads
// the module with dlopen and calls this to get the host; nullptr means no window can be
// opened (no graphical display), and the start-up picks another host.

#include "pc/host.h"
#include "pc/program.h"

extern "C" pc::Host* pc_create_window_host(const pc::ProgramInfo* info);
// Why the last call gave nullptr, in the display library's words (empty when it said none).
extern "C" const char* pc_window_host_error();
