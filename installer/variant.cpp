#include "installer/variant.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "installer/questions.h"
#include "installer/runtime_error.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_temporary.h"

const uint16_t VariantSizes[kVariantCount] = {
    0x2B20, 0x2B20, 0x2EC0, 0x2EC0, 0x4F70, 0x4D20, 0x4F80, 0x4F80,
    0x2ED0, 0x2CD0, 0x2ED0, 0x2ED0, 0x4D40, 0x4D40, 0x4F90, 0x4F90,
};

namespace {

constexpr std::string_view kArchiveName = "puls.dat";
constexpr std::string_view kPlayerName = "puls.exe";

uint8_t copyBuffer[kCopyBufferSize];

// The error number of a DOS call's result (0 when it succeeded).
int Number(int dosResult) { return ErrorNumberFromDos(dosResult); }

void Check(int number, ErrorPlace place) {
  if (number != 0) RuntimeError(number, place);
}

// Creating puls.exe over a read-only file or a directory is refused, as DOS does.
bool PlayerRefused() {
  uint8_t attributes = 0;
  if (pc::dos().attributes(kPlayerName, attributes) != pc::kDosOk) return false;
  return (attributes & (pc::kAttrReadOnly | pc::kAttrDirectory)) != 0;
}

constexpr int kTemporaryNames = 1000;
// How long a temporary file without a lock stays untouched before it counts as left.
constexpr int kLeftoverSeconds = 60;

// The temporary file's name of each attempt: puls.$$$, puls001.$$$ ... puls999.$$$.
std::string TemporaryName(int attempt) {
  char name[16];
  if (attempt == 0) {
    std::snprintf(name, sizeof name, "puls.$$$");
  } else {
    std::snprintf(name, sizeof name, "puls%03d.$$$", attempt);
  }
  return name;
}

// Removes what an install that was killed while copying left: the temporary files of
// those names that no running installer holds (each holds its own with a lock) and that
// have not changed for a while.
void RemoveLeftovers() {
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    pc::removeLeftoverTemporary(TemporaryName(attempt), kLeftoverSeconds);
  }
}

// Creates the new contents' file beside puls.exe under the first of the temporary names
// that can be created new; an entry of that name (another installer's file, a directory,
// a dangling symbolic link) only moves on to the next name.
int CreateTemporary(std::string& name, int& handle) {
  RemoveLeftovers();
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    const std::string candidate = TemporaryName(attempt);
    const int error = pc::createTemporary(candidate, handle);
    if (error == pc::kDosFileExists) continue;
    if (error == pc::kDosOk) name = candidate;
    return error;
  }
  return pc::kDosAccessDenied;
}

// Ends the run after the temporary file has been taken away again.
[[noreturn]] void FailAfterCreate(int number, ErrorPlace place, const std::string& temporary) {
  pc::removeTemporary(temporary);
  RuntimeError(number, place);
}

}  // namespace

uint32_t VariantStart(int n) {
  uint32_t offset = 0;
  for (int v = 0; v < n; ++v) offset += VariantSizes[v];
  return offset;
}

uint32_t VariantLast(int n) { return VariantStart(n) + VariantSizes[n] - 1; }

void CopyVariant(uint32_t start, uint32_t last) {
  const uint16_t count = static_cast<uint16_t>(last - start + 1);
  pc::Dos& dos = pc::dos();

  int archive = 0;
  Check(Number(dos.open(kArchiveName, pc::kOpenReadWrite, archive)), kPlaceOpenArchive);
  uint32_t position = 0;
  int number = Number(dos.seek(archive, static_cast<int32_t>(start), pc::kSeekStart, position));
  if (number != 0) {
    dos.close(archive);
    RuntimeError(number, kPlaceSeekArchive);
  }
  uint16_t done = 0;
  number = Number(dos.read(archive, copyBuffer, count, done));
  if (number == 0 && done < count) number = kErrorShortRead;
  if (number != 0) {
    dos.close(archive);
    RuntimeError(number, kPlaceReadArchive);
  }
  Check(Number(dos.close(archive)), kPlaceCloseArchive);

  if (PlayerRefused()) RuntimeError(pc::kDosAccessDenied, kPlaceCreatePlayer);
  std::string temporary;
  int output = 0;
  Check(Number(CreateTemporary(temporary, output)), kPlaceCreatePlayer);
  number = Number(dos.write(output, copyBuffer, count, done));
  if (number == 0 && done < count) number = kErrorShortWrite;
  if (number != 0) {
    dos.close(output);
    FailAfterCreate(number, kPlaceWritePlayer, temporary);
  }
  number = Number(dos.commit(output));  // on the disk before it replaces puls.exe
  if (number != 0) {
    dos.close(output);
    FailAfterCreate(number, kPlaceWritePlayer, temporary);
  }
  number = Number(dos.close(output));
  if (number != 0) FailAfterCreate(number, kPlaceClosePlayer, temporary);
  // puls.exe is a data file the player reads: it keeps the mode it was created with,
  // 0666 less the umask, as any new file.
  // The rename replaces puls.exe in one step; an existing entry keeps its spelling.
  number = Number(pc::renameTemporary(temporary, kPlayerName));
  if (number != 0) FailAfterCreate(number, kPlaceReplacePlayer, temporary);
}

void InstallVariant() {
  int n = 8 * oscilloscope + 4 * channelOscilloscopes + 2 * spectrumAnalyser + highSamplingRate;
  CopyVariant(VariantStart(n), VariantLast(n));
}
