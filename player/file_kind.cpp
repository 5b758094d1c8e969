/*
 * Classifies a path by stat() alone, and turns a failure into a short reason.
 */
#include "player/file_kind.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace player {

std::string whyNotARegularFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) return {};
    if (S_ISDIR(status.st_mode)) return "a directory";
    return "not a regular file";
  }
  switch (errno) {
    case ENOENT:
    // ENOTDIR: an earlier part of the path is no directory, so nothing can exist below it.
    case ENOTDIR: return "no such file";
    case ELOOP: return "too many levels of symbolic links";
    default: break;
  }
  std::string why = std::strerror(errno);
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return why;
}

}  // namespace player
