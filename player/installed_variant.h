#pragma once
// What the installer put in puls.exe of the current directory: the four answers that
// decide the displays and the sampling rate. No file, one that is not a variant of ours,
// or an entry that is no file to read, gives every display and the high rate, with a
// note for the screen.

#include <string>

#include "package/variant_format.h"

namespace player {

inline constexpr int kHighRate = 44100;
inline constexpr int kNormalRate = 22050;

struct InstalledVariant {
  pkg::VariantFile file;
  // With no file to read: why the entry puls.exe is none (a directory, a FIFO, a device,
  // a symbolic link loop); empty when there is no such entry.
  std::string unusable;
  pkg::Answers answers;  // what the player does: the file's, or all on
  int rate() const { return answers.highSamplingRate ? kHighRate : kNormalRate; }
  // One line for the screen: which variant, or why none.
  std::string description() const;
};

// Reads puls.exe (in any case, as DOS would find it) through the DOS services.
InstalledVariant readInstalledVariant();

}  // namespace player
