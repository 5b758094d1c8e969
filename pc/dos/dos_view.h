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

// The stored name of the current directory's entry called `name`, matched without regard
// to case (an exact match first). 0, 2 when there is none, 3 for a name with a path, or
// the error of reading the directory.
int findDosEntry(std::string_view name, std::string& stored);

}  // namespace pc
