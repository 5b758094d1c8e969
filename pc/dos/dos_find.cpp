// Find first / find next over the current directory: the DOS view shows regular files
// and directories under their DOS names (own 8.3 name or alias), in the directory's own
// order.
#include <sys/stat.h>

#include <cstring>
#include <limits>

#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_directory.h"
#include "pc/dos/dos_table.h"
#include "pc/dos/dos_view.h"

namespace pc {

namespace {

constexpr size_t kAttributeAt = 21, kTimeAt = 22, kDateAt = 24, kSizeAt = 26, kNameAt = 30;
constexpr size_t kNameBytes = 13;

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void fill(FindData& result, std::string_view name, uint8_t attributes, const struct stat& status) {
  uint8_t* bytes = result.bytes;
  bytes[kAttributeAt] = attributes;
  putLittleEndian(bytes + kTimeAt, dosPackedTime(status.st_mtime), 2);
  putLittleEndian(bytes + kDateAt, dosPackedDate(status.st_mtime), 2);
  uint32_t size = 0;
  if (S_ISREG(status.st_mode)) {
    constexpr auto kLargest = std::numeric_limits<uint32_t>::max();
    size = static_cast<uint64_t>(status.st_size) > kLargest ? kLargest
                                                            : static_cast<uint32_t>(status.st_size);
  }
  putLittleEndian(bytes + kSizeAt, size, 4);
  std::memset(bytes + kNameAt, 0, kNameBytes);
  std::memcpy(bytes + kNameAt, name.data(), name.size());  // at most 12 for an 8.3 name
}

}  // namespace

int Dos::findFirst(std::string_view pattern, uint8_t attributes, FindData& result) {
  search_ = Search{};
  if (pattern.find_first_of("/\\:") != std::string_view::npos) return kDosPathNotFound;
  if (pattern.empty()) return kDosFileNotFound;

  // Only names whose extension can match compete for the aliases that matter here.
  ExtensionField extensions;
  if (ExtensionField::ofPattern(pattern, extensions)) {
    const int error = currentDosTable(extensions, search_.table);
    if (error != kDosOk) return error;
  }
  // A mask of the volume label alone asks for the label, and the Linux view has none.
  if (attributes == kAttrVolume) search_.table.reset();
  search_.active = true;
  search_.attributes = attributes;
  search_.pattern = pattern;
  search_.next = search_.table ? search_.table->first() : DosTable::kEnd;
  return findNext(result);
}

int Dos::findNext(FindData& result) {
  std::string dosName;
  while (search_.active && search_.next != DosTable::kEnd) {
    const DosTable& table = *search_.table;
    const DosTable::Position entry = search_.next;
    search_.next = table.next(entry);
    if (!table.dosName(entry, dosName) || !dosPatternMatches(search_.pattern, dosName)) continue;
    const std::string host(table.host(entry));
    struct stat status {};
    if (::stat(host.c_str(), &status) != 0) continue;  // gone since the search began
    uint8_t attributes = 0;
    if (!dosAttributesOf(status, attributes)) continue;
    // Directories only when asked for; read-only and archive entries always. Hidden and
    // system entries do not exist in this view.
    if ((attributes & kAttrDirectory) && !(search_.attributes & kAttrDirectory)) continue;
    fill(result, dosName, attributes, status);
    return kDosOk;
  }
  search_ = Search{};
  return kDosNoMoreFiles;
}

}  // namespace pc
