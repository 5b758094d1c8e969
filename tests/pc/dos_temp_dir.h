#pragma once
// A fresh temporary directory made current for one test, and small file helpers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos/dos.h"
#include "tests/support/scratch_dir.h"

namespace pc {

class DosTempDir : public ::testing::Test {
 protected:
  void SetUp() override { dos().powerOn(); }
  void TearDown() override { dos().powerOn(); }

  static void writeFile(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
  }
  static std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void makeReadOnly(const std::string& name) { ::chmod(name.c_str(), 0444); }
  // Sets a file's access and modification time to a local date and time.
  static void setModified(const std::string& name, int year, int month, int day, int hour,
                          int minute, int second) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ::utimensat(AT_FDCWD, name.c_str(), times, 0);
  }

  // A member, so it is made before SetUp and removed after TearDown.
  test_support::ScratchDir directory_{"dos"};
};

}  // namespace pc
