#pragma once
// Why a path the player would read is not a plain file to read, told from its directory
// entry alone (a FIFO or a device is never opened, so nothing waits on one).

#include <string>

namespace player {

// Empty for a regular file (a symbolic link followed); else "no such file", "a
// directory", "not a regular file" (a FIFO, socket or device), "too many levels of
// symbolic links" (a loop) or the system's own reason in lower case.
std::string whyNotARegularFile(const std::string& path);

// Whether `why` says there is nothing at all of that name (a dangling link included).
inline bool nothingThere(const std::string& why) { return why == "no such file"; }

}  // namespace player
