#pragma once
// A fresh temporary directory made current for one test, and small file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos.h"

namespace pc {

class DosTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "dos-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
    dos().powerOn();
  }
  void TearDown() override {
    dos().powerOn();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  static void writeFile(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
  }
  static std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void makeReadOnly(const std::string& name) { ::chmod(name.c_str(), 0444); }

  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

}  // namespace pc
