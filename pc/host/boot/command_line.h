#pragma once
// The two options every program answers before it runs: --help and --version. The
// programs themselves read no command line; any other argument is left alone.

#include <string>

#include "pc/program.h"

namespace pc::boot {

enum class Request { Run, Help, Version };

// The first --help or --version among the arguments (up to a "--"), or Run.
Request readCommandLine(int argc, const char* const* argv);

// The usage text: the program's own part, then the display setting and the options.
std::string helpText(const ProgramInfo& info);
// One line: the command and the package's version.
std::string versionText(const ProgramInfo& info);

// Writes the answer to `request` on standard output; the exit code (1 when it could not
// be written).
int printAnswer(Request request, const ProgramInfo& info);

}  // namespace pc::boot
