/*
 * Converts between the four installer answers, a number from 0 to 15 and the bytes of a variant
 * file. encodeVariant writes the header that parseVariant checks, and both use answersOf, so its
 * bits must stay in step with variantNumber.
 */
#include "package/variant_format.h"

#include <algorithm>
#include <cstring>

namespace pkg {

namespace {

constexpr char kMagic[8] = {'P', 'U', 'L', 'S', 'V', 'A', 'R', '\x1a'};

}  // namespace

int variantNumber(const Answers& answers) {
  return (answers.oscilloscope ? 8 : 0) + (answers.channelOscilloscopes ? 4 : 0) +
         (answers.spectrumAnalyser ? 2 : 0) + (answers.highSamplingRate ? 1 : 0);
}

// For example, 10 is 8 + 2: oscilloscope and spectrum analyser. Higher bits are ignored.
Answers answersOf(int number) {
  return Answers{(number & 8) != 0, (number & 4) != 0, (number & 2) != 0, (number & 1) != 0};
}

std::vector<uint8_t> encodeVariant(int number, std::size_t size) {
  const Answers a = answersOf(number & 15);
  std::string line = "Songpick player variant " + std::to_string(number & 15) + ":";
  line += a.oscilloscope ? " oscilloscope" : "";
  line += a.channelOscilloscopes ? " channel-oscilloscopes" : "";
  line += a.spectrumAnalyser ? " spectrum-analyser" : "";
  line += a.highSamplingRate ? " high-rate\n" : " normal-rate\n";

  // The zero fill supplies header bytes 10 and 11 as well as the padding.
  std::vector<uint8_t> bytes(std::max(size, kHeaderSize + line.size()), 0);
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  bytes[8] = kFormatVersion;
  bytes[9] = static_cast<uint8_t>(number & 15);
  std::memcpy(bytes.data() + kHeaderSize, line.data(), line.size());
  return bytes;
}

VariantFile parseVariant(std::span<const uint8_t> bytes, bool exists) {
  VariantFile file;
  if (!exists) return file;
  // Damaged stands until the last check has passed, so each early return only adds its reason.
  file.status = VariantStatus::Damaged;
  if (bytes.empty()) {
    file.why = "empty file";
    return file;
  }
  if (bytes.size() < kHeaderSize) {
    // The start of a header, cut off, or a short file of something else.
    const std::size_t shown = std::min(bytes.size(), sizeof kMagic);
    // Compares only the bytes present, at most 8, so a five-byte file "PULSV" counts as a
    // truncated header.
    file.why = std::memcmp(bytes.data(), kMagic, shown) == 0 ? "truncated header"
                                                             : "too short for a player variant";
    return file;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    file.why = "not a player variant";
    return file;
  }
  if (bytes[8] != kFormatVersion) {
    file.why = "variant format " + std::to_string(bytes[8]) + " is not known";
    return file;
  }
  // Values above 15 are refused here because answersOf would silently drop their upper bits.
  if (bytes[9] > 15 || bytes[10] != 0 || bytes[11] != 0) {
    file.why = "damaged header";
    return file;
  }
  file.status = VariantStatus::Installed;
  file.answers = answersOf(bytes[9]);
  return file;
}

}  // namespace pkg
