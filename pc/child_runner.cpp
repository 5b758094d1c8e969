/*
 * Blocks for the child's whole run between suspend() and resume(); resume() follows a failed start
 * too.
 */
#include "pc/child_runner.h"

#include <optional>

#include "pc/host.h"

namespace pc {

int SteppingAside::run(const std::vector<std::string>& arguments, int& exitCode) {
  // Outlives the run, since pointers() points into it.
  std::optional<ChildEnvironment> environment;
  if (environment_) environment.emplace(environment_());
  host_.suspend();
  const int error =
      spawnAndWait(arguments, exitCode, environment ? environment->pointers() : nullptr);
  host_.resume();
  return error;
}

}  // namespace pc
