#pragma once
// Process groups and stops, for Ctrl-Z and for child programs on the terminal.
//
// Whether the program's process group can be stopped by Ctrl-Z: the kernel discards a
// terminal stop sent to an orphaned process group (one where no member's parent is in
// another group of the same session, i.e. no job-control shell waits to continue it):
// the program as its terminal's session leader, the command of a terminal emulator or a
// tmux pane, one started by `sh -c` there. What the program can see of that is its own
// line of ancestors.

#include <sys/types.h>

#include <vector>

namespace pc::term {

bool processGroupCanStop();

// The parent of `pid` (this process or another one), or -1 when it cannot be read.
pid_t parentOf(pid_t pid);

struct StoppedProcess {
  pid_t pid;
  pid_t group;
};
// `root` and the processes below it that are stopped (by a signal; not by a debugger).
std::vector<StoppedProcess> stoppedProcesses(pid_t root);

}  // namespace pc::term
