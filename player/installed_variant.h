#pragma once
// What the installer put in puls.exe of the current directory: the four answers that
// decide the displays and the sampling rate. No file, or one that is not a variant of
// ours, gives every display and the high rate, with a note for the screen.

#include <string>

#include "package/variant_format.h"

namespace player {

inline constexpr int kHighRate = 44100;
inline constexpr int kNormalRate = 22050;

struct InstalledVariant {
  pkg::VariantFile file;
  pkg::Answers answers;  // what the player does: the file's, or all on
  int rate() const { return answers.highSamplingRate ? kHighRate : kNormalRate; }
  // One line for the screen: which variant, or why none.
  std::string description() const;
};

// Reads puls.exe (in any case, as DOS would find it) through the DOS services.
InstalledVariant readInstalledVariant();

}  // namespace player
