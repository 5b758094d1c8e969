// The variant reader's fuzz checks over the saved corpus and over every cut of every
// variant the writer makes, so that each build runs them without the fuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "package/variant_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(VariantReaderFuzzChecks, HoldForTheCorpus) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VARIANT_CORPUS_DIR)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    SCOPED_TRACE(entry.path().filename().string());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

TEST(VariantReaderFuzzChecks, HoldForEveryCutOfEveryVariant) {
  for (int n = 0; n < pkg::kVariantCount; ++n) {
    const std::vector<uint8_t> variant = pkg::encodeVariant(n, 80);
    for (std::size_t size = 0; size <= variant.size(); ++size) {
      LLVMFuzzerTestOneInput(variant.data(), size);
    }
  }
}

}  // namespace
