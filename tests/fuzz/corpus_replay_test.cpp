// Replays the saved fuzz corpus through the fuzz target's checks (which trap on a
// failure), so that every build runs what the fuzzer found.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(InputDecoderCorpus, EveryInputPassesTheChecks) {
  std::filesystem::path dir(CORPUS_DIR);
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    any = true;
  }
  EXPECT_TRUE(any);
}
