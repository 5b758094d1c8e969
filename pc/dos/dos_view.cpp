#include "pc/dos/dos_view.h"

#include <dirent.h>

#include <cerrno>

#include "pc/dos/dos.h"

namespace pc {

namespace {

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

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
  if (!isDosName(name)) return kDosFileNotFound;

  const std::string exact(name);
  struct stat status {};
  if (::lstat(exact.c_str(), &status) == 0) {
    stored = exact;
    return kDosOk;
  }
  if (errno != ENOENT) return dosErrorFromErrno(errno);

  DIR* directory = ::opendir(".");
  if (directory == nullptr) return dosErrorFromErrno(errno);
  int result = kDosFileNotFound;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      if (errno != 0) result = dosErrorFromErrno(errno);
      break;
    }
    if (sameIgnoringCase(entry->d_name, name)) {
      stored = entry->d_name;
      result = kDosOk;
      break;
    }
  }
  ::closedir(directory);
  return result;
}

}  // namespace pc
