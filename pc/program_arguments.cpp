/*
 * Holds one process-wide copy of the command line; the getters return references into it, so a
 * later set call changes what they show.
 */
#include "pc/program_arguments.h"

#include <utility>

namespace pc {

namespace {

struct CommandLine {
  std::string name;
  std::vector<std::string> arguments;
};

CommandLine& commandLine() {
  static CommandLine instance;
  return instance;
}

}  // namespace

void setProgramArguments(int argc, const char* const* argv) {
  CommandLine& line = commandLine();
  line.name = argc > 0 && argv[0] ? argv[0] : "";
  // With argc 3 this copies argv[1] and argv[2]; with argc 0 both ends equal argv, leaving the
  // list empty.
  line.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

void setProgramArguments(std::vector<std::string> arguments) {
  commandLine().arguments = std::move(arguments);
}

const std::vector<std::string>& programArguments() { return commandLine().arguments; }

const std::string& programName() { return commandLine().name; }

}  // namespace pc
