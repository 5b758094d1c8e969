// libFuzzer target for the variant reader: any bytes as puls.exe.
//
// Checks: no crash or sanitizer report; a file read as one of ours has our header and
// is what the writer makes of its answers at its size (up to the padding), and every
// other file is Damaged with a reason.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "package/variant_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const pkg::VariantFile file = pkg::parseVariant(bytes);
  if (file.status == pkg::VariantStatus::Installed) {
    if (!file.why.empty() || size < pkg::kHeaderSize) std::abort();
    const auto rewritten = pkg::encodeVariant(pkg::variantNumber(file.answers), size);
    if (!std::equal(rewritten.begin(), rewritten.begin() + pkg::kHeaderSize, data)) std::abort();
  } else if (file.status != pkg::VariantStatus::Damaged || file.why.empty()) {
    std::abort();
  }
  return 0;
}
