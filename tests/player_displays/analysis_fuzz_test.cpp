// The analysis fuzz target's checks over pseudo-random inputs in every build (the
// libFuzzer build explores further), and over hand-picked hostile samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> input(uint32_t flags, int32_t lps, int32_t lpe, uint32_t position,
                           uint32_t step, uint32_t points, uint32_t window, size_t dataBytes) {
  std::vector<uint8_t> bytes(28 + dataBytes);
  const uint32_t head[] = {
      flags, static_cast<uint32_t>(lps), static_cast<uint32_t>(lpe), position, step, points,
      window};
  std::memcpy(bytes.data(), head, sizeof head);
  for (size_t i = 28; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37);
  return bytes;
}

TEST(AnalysisFuzz, HostileSamplesAndRandomInputs) {
  const std::vector<std::vector<uint8_t>> hostile = {
      input(2, -5, 3, 10, 1000, 100, 1000, 8),                 // loop starting before the sample
      input(2, 4, 4, 10, 1000, 100, 1000, 8),                  // empty loop
      input(6, 0, 1 << 30, 0xFFFFFFFF, 99999, 699, 4999, 16),  // loop far past the end
      input(3, 0, 7, 3, 1, 50, 100, 15),                       // 16-bit, odd byte count
      input(6, 1, 2, 0x7FFFFFFF, 99999, 600, 4999, 2),         // bidirectional, tiny loop
      input(0, 0, 0, 0, 0, 0, 0, 0),                           // nothing at all
  };
  for (const auto& bytes : hostile) LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  std::mt19937 random(17);
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> bytes(random() % 3000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
}

}  // namespace
