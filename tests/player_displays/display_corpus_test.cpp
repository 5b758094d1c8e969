// Runs the display fuzz target's checks over the player's test modules and the module
// fuzzer's corpus (the XM of no channels among them), so that every build (and the
// sanitizer build) draws every display of every variant for each.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(DisplayCorpus, EveryModuleDrawsInEveryVariant) {
  int files = 0;
  for (const char* folder : {TEST_MODS, MODULE_CORPUS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> data{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
      LLVMFuzzerTestOneInput(data.data(), data.size());
      ++files;
    }
  }
  EXPECT_GT(files, 5);
}

}  // namespace
