#pragma once
// A fresh temporary directory made current for one test, removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos.h"

namespace kit::test {

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "kit-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    pc::dos().powerOn();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  static void Write(const std::string& name, const std::string& contents = "") {
    std::ofstream(name, std::ios::binary) << contents;
  }

  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

}  // namespace kit::test
