#pragma once
// The command line of a program that reads its own (ProgramInfo::readArguments): the
// platform start-up keeps it here before the program runs.

#include <string>
#include <vector>

namespace pc {

// The arguments after the program's name.
void setProgramArguments(int argc, const char* const* argv);
void setProgramArguments(std::vector<std::string> arguments);
const std::vector<std::string>& programArguments();
// The name the program was started under (argv[0]), empty when unknown.
const std::string& programName();

}  // namespace pc
