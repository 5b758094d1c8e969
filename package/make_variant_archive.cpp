// make_variant_archive OUT: writes the variant archive puls.dat, the sixteen player
// variants end to end in variant order, each padded to the size the installer's table
// gives it, so that the installer's offsets land on each variant's header.

#include <cstdio>
#include <vector>

#include "installer/variant.h"
#include "package/variant_format.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_variant_archive OUT\n");
    return 2;
  }
  std::vector<uint8_t> archive;
  for (int n = 0; n < kVariantCount; ++n) {
    if (archive.size() != VariantStart(n)) {
      std::fprintf(stderr, "make_variant_archive: variant %d would start at %zu, not %u\n", n,
                   archive.size(), static_cast<unsigned>(VariantStart(n)));
      return 1;
    }
    const std::vector<uint8_t> variant = pkg::encodeVariant(n, VariantSizes[n]);
    if (variant.size() != VariantSizes[n]) {
      std::fprintf(stderr, "make_variant_archive: variant %d does not fit in %u bytes\n", n,
                   static_cast<unsigned>(VariantSizes[n]));
      return 1;
    }
    archive.insert(archive.end(), variant.begin(), variant.end());
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(archive.data(), 1, archive.size(), out) == archive.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
