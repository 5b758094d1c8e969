/*
 * Turns host file status into DOS attributes, and DOS names into host names for existing and new
 * entries.
 */
#include "pc/dos/dos_view.h"

#include "pc/cp437.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_directory.h"

namespace pc {

bool dosAttributesOf(const struct stat& status, uint8_t& attributes) {
  if (S_ISDIR(status.st_mode)) {
    attributes = kAttrDirectory;
  } else if (S_ISREG(status.st_mode)) {
    attributes = kAttrArchive;
  } else {
    return false;  // reading a FIFO, socket or device could hang
  }
  // Only the owner's write bit counts, so 0444 is read-only and 0644 is not.
  if ((status.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return true;
}

int findDosEntry(std::string_view name, std::string& stored) {
  // Tested before the spelling, which would reject "A/B" too but as file not found.
  if (name.find_first_of("/\\:") != std::string_view::npos) return kDosPathNotFound;
  if (!isDosSpelling(name)) return kDosFileNotFound;
  return resolveDosName(name, stored);
}

std::string hostNameForNew(std::string_view name) { return cp437TextToUtf8(name); }

}  // namespace pc
