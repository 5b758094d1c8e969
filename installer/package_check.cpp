/*
 * Probes for the package by opening files, not by reading them, so contents are not verified.
 */
#include "installer/package_check.h"

#include "pc/dos/dos.h"

// Bare names without a path, so the current directory is searched.
const std::string_view kPackageFiles[kPackageFileCount] = {
    "puls.dat", "pulsinst.exe", "readme", "liesmich", "neuerung.txt", "demo.bat", "unveiled.mod",
};

bool FileExists(std::string_view name) {
  int handle = 0;
  if (pc::dos().open(name, pc::kOpenReadWrite, handle) != pc::kDosOk) return false;
  pc::dos().close(handle);
  return true;
}

bool CheckPackageFiles() {
  bool present = true;
  for (std::string_view name : kPackageFiles) {
    if (!FileExists(name)) present = false;
  }
  return present;
}
