#pragma once
// A fresh temporary directory made current for one test, removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos/dos.h"
#include "tests/support/scratch_dir.h"

namespace kit::test {

class InTempDir : public ::testing::Test {
 protected:
  void TearDown() override { pc::dos().powerOn(); }
  static void Write(const std::string& name, const std::string& contents = "") {
    std::ofstream(name, std::ios::binary) << contents;
  }

  test_support::ScratchDir directory_{"kit"};
};

}  // namespace kit::test
