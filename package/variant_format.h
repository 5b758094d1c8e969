#pragma once
// The player variants' own file format. Each variant that the installer copies out of
// puls.dat into puls.exe starts with a small header saying which four installer answers
// it stands for, and is padded to the size the installer's table gives its number.
//
//   offset 0   8 bytes  magic "PULSVAR\x1a"
//   offset 8   1 byte   format version (1)
//   offset 9   1 byte   the answers, as the variant number: 8 oscilloscope,
//                       4 channel oscilloscopes, 2 spectrum analyser, 1 high rate
//   offset 10  2 bytes  zero
//   then a line of text naming the variant, then zero bytes up to the size.
//
// Several variants share one size, so a reader goes by the header, never by the size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pkg {

inline constexpr int kVariantCount = 16;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr uint8_t kFormatVersion = 1;

struct Answers {
  bool oscilloscope = false;
  bool channelOscilloscopes = false;
  bool spectrumAnalyser = false;
  bool highSamplingRate = false;
  friend bool operator==(const Answers&, const Answers&) = default;
};

// 8 x oscilloscope + 4 x channel oscilloscopes + 2 x spectrum analyser + high rate.
int variantNumber(const Answers& answers);
Answers answersOf(int number);  // number 0-15

// The whole variant file: header, name line, zero padding to `size` bytes. A size
// smaller than the header and its line is raised to fit.
std::vector<uint8_t> encodeVariant(int number, std::size_t size);

enum class VariantStatus {
  Installed,  // one of ours: `answers` hold
  Missing,    // no file
  Damaged,    // a file, but not a variant of ours (too short, bad magic, other version)
};

struct VariantFile {
  VariantStatus status = VariantStatus::Missing;
  Answers answers;
  std::string why;  // for Damaged: what is wrong, in a few words
};

// Reads a variant from the file's bytes (`exists` false: there is no file).
VariantFile parseVariant(std::span<const uint8_t> bytes, bool exists = true);

}  // namespace pkg
