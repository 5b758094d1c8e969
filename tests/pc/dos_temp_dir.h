/*
 * Powers the DOS object that dos() returns on again before and after a test, so state left by one
 * test does not reach the next. The helpers use binary streams, so bytes come back as written.
 */
#pragma once
// A fresh temporary directory made current for one test, and small file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

  // A member, so it is made before SetUp and removed after TearDown.
  test_support::ScratchDir directory_{"dos"};
};

}  // namespace pc
