#pragma once
// The test that the package's files are present in the current directory.

#include <string_view>

inline constexpr int kPackageFileCount = 7;
extern const std::string_view kPackageFiles[kPackageFileCount];

// True when the named file opens with read and write access (so a read-only file
// counts as missing); the file is closed again at once and nothing is reported.
bool FileExists(std::string_view name);
// Tests all seven package files, always all of them; true when every one is there.
bool CheckPackageFiles();
