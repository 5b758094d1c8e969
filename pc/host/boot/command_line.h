#pragma once
// The command line the platform's start-up reads before a program runs: -h/--help,
// -V/--version and an optional directory to start in. The programs themselves read no
// command line.

#include <string>

#include "pc/program.h"

namespace pc::boot {

enum class Request { Run, Help, Version, Usage };

struct CommandLine {
  Request request = Request::Run;
  std::string directory;  // to change into before the program runs; empty: stay
  std::string problem;    // why the arguments are not understood (Request::Usage)
};

// Reads the arguments in order: the first -h/--help or -V/--version answers, an unknown
// option or a second operand is a usage error; after "--" every argument is an operand.
CommandLine readCommandLine(int argc, const char* const* argv);

// The name messages start with: the command's own, or the program's name.
const char* commandName(const ProgramInfo& info);

// The one usage line.
std::string usageLine(const ProgramInfo& info);
// The usage text: the usage line, the program's own part, then the display setting and
// the options.
std::string helpText(const ProgramInfo& info);
// One line: the command and the package's version.
std::string versionText(const ProgramInfo& info);

// Writes the answer to a Help or Version request on standard output, or the problem and
// the usage line of a Usage request on standard error; the exit code (0 for an answer, 1
// when it could not be written, 2 for a usage error).
int printAnswer(const CommandLine& command, const ProgramInfo& info);

// Changes into `directory` and checks that it can be listed; an empty text when it
// worked, otherwise the one line telling why.
std::string enterDirectory(const ProgramInfo& info, const std::string& directory);

// The start-up's arguments read and acted on: the help, the version or a usage error
// printed, or the directory entered (its problem printed on standard error). The exit
// code to end with at once, or -1 to run the program.
int takeCommandLine(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace pc::boot
