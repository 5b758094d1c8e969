#include "pc/dos/dos_view.h"

#include "pc/cp437.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"

namespace pc {

bool dosAttributesOf(const struct stat& status, uint8_t& attributes) {
  if (S_ISDIR(status.st_mode)) {
    attributes = kAttrDirectory;
  } else if (S_ISREG(status.st_mode)) {
    attributes = kAttrArchive;
  } else {
    return false;  // reading a FIFO, socket or device could hang
  }
  if ((status.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return true;
}

int findDosEntry(std::string_view name, std::string& stored) {
  if (name.find_first_of("/\\:") != std::string_view::npos) return kDosPathNotFound;
  if (!isDosSpelling(name)) return kDosFileNotFound;
  // A DOS name and the entry it stands for have the same extension.
  const size_t dot = name.find('.');
  const std::string extension =
      dosUpperName(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  std::vector<DosEntry> entries;
  const int error = readDosDirectory(entries, [&](std::string_view candidate) {
    return candidate == extension;
  });
  if (error != kDosOk) return error;
  const DosEntry* entry = lookUpDosName(entries, name);
  if (entry == nullptr) return kDosFileNotFound;
  stored = entry->host;
  return kDosOk;
}

std::string hostNameForNew(std::string_view name) { return cp437TextToUtf8(name); }

}  // namespace pc
