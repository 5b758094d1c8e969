// Starting a child program with default signal dispositions and an empty signal mask,
// and waiting for it.
#include "pc/child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

// POSIX has the program declare this variable itself.
extern char** environ;

namespace pc {

// An exit with 3 gives 3, and a child killed by SIGKILL (9) gives 128 + 9 = 137.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);  // as the shell reports it
  return 255;
}

// Copies the entries, so later changes to this process's environment do not reach the list.
ChildEnvironment::ChildEnvironment(const std::function<bool(std::string_view entry)>& leaveOut) {
  for (char** entry = environ; *entry; ++entry) {
    if (!leaveOut(*entry)) entries_.emplace_back(*entry);
  }
}

// Rebuilt on every call, because add() may reallocate `entries_` and so move the characters of
// short strings. The closing null marks the end of the array.
char* const* ChildEnvironment::pointers() {
  pointers_.clear();
  for (std::string& entry : entries_) pointers_.push_back(entry.data());
  pointers_.push_back(nullptr);
  return pointers_.data();
}

int waitForExit(pid_t child, int& status) {
  // A signal handler can interrupt the wait with EINTR while the child still runs, so only other
  // errors end the loop.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int spawnChild(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions,
               short flags, char* const* environment, pid_t& pid) {
  std::vector<char*> argv;
  // The pointers refer into `arguments`, which must outlive the spawn call. The cast only meets
  // the char* const[] signature.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (int error = posix_spawnattr_init(&attributes); error != 0) return error;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // Ignored signals and the signal mask would otherwise pass through exec into the child.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(
      &attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));

  char* const* envp = environment ? environment : environ;
  // `arguments` must hold at least the program name.
  const bool searchPath = arguments[0].find('/') == std::string::npos;
  // Both calls return the error number itself rather than setting errno.
  int error = searchPath ? posix_spawnp(&pid, argv[0], actions, &attributes, argv.data(), envp)
                         : posix_spawn(&pid, argv[0], actions, &attributes, argv.data(), envp);
  posix_spawnattr_destroy(&attributes);
  return error;
}

int spawnAndWait(const std::vector<std::string>& arguments, int& exitCode,
                 char* const* environment) {
  pid_t child = 0;
  if (int error = spawnChild(arguments, nullptr, 0, environment, child); error != 0) return error;

  int status = 0;
  if (int error = waitForExit(child, status); error != 0) return error;
  // Written only on success; after an error the caller's `exitCode` is unchanged.
  exitCode = exitCodeOf(status);
  return 0;
}

}  // namespace pc
