#pragma once
// Starting a child program and waiting for it, for the hosts.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace pc {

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

// The exit code of a waitpid() status as the shell reports it (128 + signal).
int exitCodeOf(int status);

}  // namespace pc
