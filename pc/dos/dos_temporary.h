#pragma once
// Files a program makes for a moment beside the one they replace. From its creation
// until it is renamed or removed, each one stays on a short list; should the program end
// on a signal that its host catches, the host removes what is on the list, so nothing
// half-made stays behind.

#include <string_view>

namespace pc {

// Create new (as Dos::createNew) and put the file on the list, with the end signals held
// off in between so that no signal finds it made but not listed.
int createTemporary(std::string_view name, int& handle);
// Rename or remove a listed file and take it off the list, again as one step for signals.
// A rename is on the disk when it returns (the directory is synced).
int renameTemporary(std::string_view name, std::string_view to);
int removeTemporary(std::string_view name);

// Removes every listed file. Async-signal-safe. (Hosts empty the host-neutral list of
// pc/fatal_exit.h, which holds these files, in their signal handlers.)
void removeTemporariesNow();

}  // namespace pc
