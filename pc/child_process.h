#pragma once
// Starting a child program and waiting for it, for the hosts.

#include <spawn.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The environment a child is given: this process's own, less the entries a host leaves
// out, with the host's own added.
class ChildEnvironment {
 public:
  // This process's environment without the entries for which `leaveOut` is true.
  explicit ChildEnvironment(const std::function<bool(std::string_view entry)>& leaveOut);
  void add(std::string entry) { entries_.push_back(std::move(entry)); }
  // As execve() takes it; valid until the environment changes or goes.
  char* const* pointers();

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// Starts arguments[0] (looked up in PATH when it has no "/") with default signal
// dispositions and an empty signal mask, `flags` (POSIX_SPAWN_*) added, the file actions
// `actions` (or none) and `environment` (null: this process's own). 0 or an errno value.
int spawnChild(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions,
               short flags, char* const* environment, pid_t& pid);

// Starts arguments[0] (looked up in PATH when it has no "/") with default signal
// dispositions and an empty signal mask, on the same terminal, with `environment` (null:
// this process's own), and waits for it. 0 or an errno value; `exitCode` as the shell
// reports it.
int spawnAndWait(const std::vector<std::string>& arguments, int& exitCode,
                 char* const* environment = nullptr);

// Waits for `child` to end, through interruptions: its waitpid() status in `status`.
// 0 or an errno value.
int waitForExit(pid_t child, int& status);

// The exit code of a waitpid() status as the shell reports it (128 + signal).
int exitCodeOf(int status);

}  // namespace pc
