#pragma once
// What DOS sees of a Linux directory entry, shared by the search and the file services.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The DOS attribute byte of an entry: directory from the type, archive on regular files,
// read-only when the owner has no write permission. False for every other kind of entry
// (FIFO, socket, device), which DOS does not see.
bool dosAttributesOf(const struct stat& status, uint8_t& attributes);

// The stored (host) name of the current directory's entry that the DOS name `name`
// stands for: the entry listed under that name, its alias or its own 8.3 spelling,
// without regard to case; else one whose host name is `name` in any case. 0, 2 when
// there is none, 3 for a name with a path, or the error of reading the directory.
int findDosEntry(std::string_view name, std::string& stored);

// The host name a new entry called `name` gets: the DOS name with its code page 437
// letters in UTF-8, so that the new entry is listed under that very name again.
std::string hostNameForNew(std::string_view name);

}  // namespace pc
