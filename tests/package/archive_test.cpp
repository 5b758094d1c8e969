// The variant archive puls.dat as built: each variant lies where the installer's table
// puts it and reads back as its own four answers.

#include <gtest/gtest.h>

#include <span>

#include "installer/variant.h"
#include "package/variant_format.h"
#include "tests/package/kit_path.h"

namespace {

TEST(VariantArchive, IsTheSixteenVariantsEndToEnd) {
  const std::vector<uint8_t> archive = readKitFile("puls.dat");
  ASSERT_EQ(archive.size(), 254512u);
  ASSERT_EQ(VariantLast(15) + 1, archive.size());
  const std::span<const uint8_t> all(archive);
  for (int n = 0; n < kVariantCount; ++n) {
    SCOPED_TRACE(n);
    const std::span<const uint8_t> variant =
        all.subspan(VariantStart(n), VariantLast(n) - VariantStart(n) + 1);
    EXPECT_EQ(variant.size(), VariantSizes[n]);
    const pkg::VariantFile file = pkg::parseVariant(variant);
    EXPECT_EQ(file.status, pkg::VariantStatus::Installed) << file.why;
    EXPECT_EQ(file.answers, pkg::answersOf(n));
    // Whole and unchanged: byte for byte what the format writes at that size.
    EXPECT_TRUE(std::ranges::equal(variant, pkg::encodeVariant(n, VariantSizes[n])));
  }
}

}  // namespace
