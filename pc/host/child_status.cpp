/*
 * Turns a child's exit code into one line for the user, naming the reason by the shell's
 * conventions.
 */
#include "pc/host/child_status.h"

#include <csignal>
#include <cstring>

namespace pc {

namespace {
std::string reasonOf(int exitCode) {
  if (exitCode == 127) return "not found";
  if (exitCode == 126) return "cannot run";
  // Status 130 is 128 + 2, so it reads signal SIGINT; a signal without a name is shown by its
  // number.
  if (exitCode > 128 && exitCode < 128 + NSIG) {
    const char* name = sigabbrev_np(exitCode - 128);
    return "signal " + (name ? std::string("SIG") + name : std::to_string(exitCode - 128));
  }
  return "failed";
}
}  // namespace

std::string childFailureHint(int exitCode) {
  if (exitCode == 0) return {};
  return "The command ended with status " + std::to_string(exitCode) + " (" + reasonOf(exitCode) +
         "). Press a key to go on.";
}

}  // namespace pc
