#include "pc/dos/dos_mode.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "pc/dos/dos.h"

namespace pc {

namespace {

// The stored name of `name` in the current directory: itself when it exists as
// spelled, else the first entry equal to it without regard to case, else empty.
std::string StoredName(const std::string& name) {
  struct stat facts;
  if (::lstat(name.c_str(), &facts) == 0) return name;
  std::string found;
  if (DIR* directory = ::opendir(".")) {
    while (dirent* entry = ::readdir(directory)) {
      if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
        found = entry->d_name;
        break;
      }
    }
    ::closedir(directory);
  }
  return found;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

int setExecutable(std::string_view name) {
  if (!isDosName(name)) return kDosFileNotFound;
  std::string stored = StoredName(std::string(name));
  if (stored.empty()) return kDosFileNotFound;
  struct stat facts;
  if (::stat(stored.c_str(), &facts) != 0) return dosErrorFromErrno(errno);
  if (!S_ISREG(facts.st_mode)) return kDosAccessDenied;
  if (::chmod(stored.c_str(), 0777 & ~CurrentUmask()) != 0) return dosErrorFromErrno(errno);
  return kDosOk;
}

}  // namespace pc
