#pragma once
// Files a program makes for a moment beside the one they replace. From its creation
// until it is renamed or removed, each one stays on a short list; should the program end
// on a signal that its host catches, the host removes what is on the list, so nothing
// half-made stays behind.
//
// A listed file is also held with an exclusive flock() lock until it is renamed or
// removed, so that another program can tell a file being written from one left by a
// program that was killed (SIGKILL, a power cut), whose lock went with it.

#include <string_view>

namespace pc {

// Create new (as Dos::createNew), lock the file and put it on the list, with the end
// signals held off in between so that no signal finds it made but not listed. Error 80
// (file exists) also when another program removed the new file before it was locked.
int createTemporary(std::string_view name, int& handle);
// Rename or remove a listed file and take it off the list, again as one step for signals.
// A rename is on the disk when it returns (the directory is synced).
int renameTemporary(std::string_view name, std::string_view to);
int removeTemporary(std::string_view name);

// Removes the entry `name` if it is a temporary file that no running program holds: a
// regular file (not a symbolic link) without a lock, unchanged for `minimumAge` seconds
// (a program that takes no lock, an older build among them, is then long done with it).
// True when it was removed.
bool removeLeftoverTemporary(std::string_view name, int minimumAge);

// Removes every listed file. Async-signal-safe. (Hosts empty the host-neutral list of
// pc/fatal_exit.h, which holds these files, in their signal handlers.)
void removeTemporariesNow();

}  // namespace pc
