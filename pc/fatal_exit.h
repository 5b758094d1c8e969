#pragma once
// Files to remove should the program end on a signal that its host catches: a short,
// host-neutral list that whoever makes a file for a moment puts it on, and that a host's
// signal handler empties, so nothing half-made stays behind.

namespace pc {

// Lists the file at `path` (absolute); its slot, or -1 when the list is full or the path
// too long (the file is then not removed on a fatal end).
int removeOnFatalExit(const char* path);
// Takes a slot off the list: its file was renamed or removed in order. -1 does nothing.
void keepOnFatalExit(int slot);
// Removes every listed file and empties the list. Async-signal-safe.
void removeOnFatalExitNow();

}  // namespace pc
