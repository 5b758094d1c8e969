/*
 * Resolves a DOS name to its host file and changes the mode only if that is a regular file.
 */
#include "pc/dos/dos_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "pc/dos/dos.h"
#include "pc/dos/dos_view.h"

namespace pc {

namespace {

mode_t CurrentUmask() {
  // The mask can only be read by setting it, so the second call puts the old one back.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

int setExecutable(std::string_view name) {
  std::string stored;
  const int error = findDosEntry(name, stored);
  if (error != kDosOk) return error;
  struct stat facts;
  if (::stat(stored.c_str(), &facts) != 0) return dosErrorFromErrno(errno);
  if (!S_ISREG(facts.st_mode)) return kDosAccessDenied;
  // A umask of 022 gives 0755.
  if (::chmod(stored.c_str(), 0777 & ~CurrentUmask()) != 0) return dosErrorFromErrno(errno);
  return kDosOk;
}

}  // namespace pc
