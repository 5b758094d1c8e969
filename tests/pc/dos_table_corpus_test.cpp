// Replays the alias table's saved fuzz corpus through the fuzz target's checks (which
// trap on a failure), so that every build runs what the fuzzer found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(DosTableCorpus, EveryDirectoryPassesTheChecks) {
  const std::filesystem::path dir(DOS_TABLE_CORPUS);
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    SCOPED_TRACE(entry.path().filename().string());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}
