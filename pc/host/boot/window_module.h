#pragma once
// The window host lives in a module of its own (libpc_window.so), so that a terminal run
// never loads SDL. It lies beside the executable in the build tree and in the package's
// library directory once installed (such as
// ../lib/x86_64-linux-gnu/songpick from the executable's directory).

#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/program.h"

namespace pc::boot {

// Where the module is looked for, in order, for an executable in `executableDir` (with
// a trailing slash).
std::vector<std::string> windowModuleCandidates(const std::string& executableDir);

// The window host, or null with `why` telling what failed.
Host* loadWindowHost(const ProgramInfo& info, std::string& why);

}  // namespace pc::boot
