// Reading the current directory into an alias table, and keeping the last table while
// the directory's status shows no change.
#include "pc/dos/dos_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>

#include <cerrno>

#include "pc/dos/dos.h"
#include "pc/dos/dos_basis.h"

namespace pc {

namespace {

// What changes with every change of a directory's entries: its identity, size and times
// (the status change time cannot be set back by anyone).
struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds
  bool operator==(const DirectoryStamp&) const = default;
};

int64_t nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

DirectoryStamp stampOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
          nanoseconds(status.st_ctim)};
}

// Local file systems whose directory times change with every change of their entries;
// on others (network, FUSE) a status may be stale, so no table is kept.
bool timesAreTrusted(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x9123683E:  // btrfs
    case 0x58465342:  // xfs
    case 0xF2F52010:  // f2fs
    case 0x2FC12FC1:  // zfs
    case 0x794C7630:  // overlay
      return true;
    default: return false;
  }
}

// A table is kept only when the directory's last change lies clearly before the read
// began: a change made just after the read could otherwise carry the same time. Times
// with nanoseconds come from the kernel's coarse clock (a few milliseconds a step);
// whole seconds (and FAT's two) need more room.
bool settledBefore(const DirectoryStamp& stamp, int64_t readStarted) {
  const bool fine = stamp.changed % 1'000'000'000 != 0;
  const int64_t margin = fine ? 50'000'000 : 3'000'000'000;
  return stamp.changed < readStarted - margin && stamp.modified < readStarted - margin;
}

bool currentStamp(DirectoryStamp& stamp) {
  struct stat status {};
  if (::stat(".", &status) != 0) return false;
  stamp = stampOf(status);
  return true;
}

// The table kept from the last read, with what it holds.
struct Kept {
  DirectoryStamp stamp;
  ExtensionField extensions;
  std::shared_ptr<const DosTable> table;
};
Kept kept;

// The entries of an open directory into `table`; errno's value, or 0.
int readEntries(DIR* directory, DosTable& table, const std::function<bool(uint32_t)>& wanted) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) return errno;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Names of other extensions compete with none of these.
    if (wanted && !wanted(packedExtensionOf(name))) continue;
    if (!table.add(name)) return ENOMEM;
  }
}

// One pass over the directory; `keepable` tells whether the table may be kept.
int read(DosTable& table, const ExtensionField& extensions, DirectoryStamp& stamp, bool& keepable) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t started = nanoseconds(now);
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return dosErrorFromErrno(errno);
  const int error = readEntries(directory, table,
                                [&](uint32_t extension) { return extensions.accepts(extension); });
  struct stat status {};
  keepable = error == 0 && ::fstat(::dirfd(directory), &status) == 0 &&
             timesAreTrusted(::dirfd(directory));
  if (keepable) {
    stamp = stampOf(status);
    keepable = settledBefore(stamp, started);
  }
  ::closedir(directory);
  return error == 0 ? kDosOk : dosErrorFromErrno(error);
}

// Whether the kept table serves; one that the directory has outgrown is dropped.
bool keptHolds(const ExtensionField& extensions) {
  if (kept.table == nullptr) return false;
  DirectoryStamp now;
  if (!currentStamp(now) || !(now == kept.stamp)) {
    kept = Kept{};
    return false;
  }
  return kept.extensions.covers(extensions);
}

}  // namespace

ExtensionField ExtensionField::exactly(std::string_view extension) {
  ExtensionField result;
  result.field = {' ', ' ', ' '};
  for (size_t i = 0; i < extension.size() && i < 3; ++i) result.field[i] = extension[i];
  return result;
}

bool ExtensionField::accepts(uint32_t packedExtension) const {
  for (size_t i = 0; i < 3; ++i) {
    const auto byte = static_cast<uint8_t>(packedExtension >> (8 * i));
    const char ch = byte == 0 ? ' ' : static_cast<char>(byte);
    if (field[i] != '?' && field[i] != ch) return false;
  }
  return true;
}

bool ExtensionField::covers(const ExtensionField& other) const {
  for (size_t i = 0; i < 3; ++i) {
    if (field[i] != '?' && field[i] != other.field[i]) return false;
  }
  return true;
}

int readDirectoryInto(DosTable& table, const std::function<bool(uint32_t)>& wanted) {
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return dosErrorFromErrno(errno);
  const int error = readEntries(directory, table, wanted);
  ::closedir(directory);
  return error == 0 ? kDosOk : dosErrorFromErrno(error);
}

namespace {

// The kept table when it serves, else a table read now; `onlyFor` names, in a table that
// is not kept, only the entries that could be listed under that name.
int tableOf(const ExtensionField& extensions, const std::string_view* onlyFor,
            std::shared_ptr<const DosTable>& table) {
  if (keptHolds(extensions)) {
    table = kept.table;
    return kDosOk;
  }
  auto fresh = std::make_shared<DosTable>();
  DirectoryStamp stamp;
  bool keepable = false;
  const int error = read(*fresh, extensions, stamp, keepable);
  if (error != kDosOk) return error;
  // A table that can be kept is named whole, for the actions that follow.
  if (keepable || onlyFor == nullptr) {
    fresh->nameAll();
  } else {
    fresh->nameFor(*onlyFor);
  }
  if (keepable) kept = Kept{stamp, extensions, fresh};
  table = std::move(fresh);
  return kDosOk;
}

}  // namespace

int currentDosTable(const ExtensionField& extensions, std::shared_ptr<const DosTable>& table) {
  return tableOf(extensions, nullptr, table);
}

int resolveDosName(std::string_view name, std::string& stored) {
  const size_t dot = name.find('.');
  const ExtensionField extension = ExtensionField::exactly(
      dosUpperName(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1)));
  std::shared_ptr<const DosTable> table;
  const int error = tableOf(extension, &name, table);
  if (error != kDosOk) return error;
  const DosTable::Position found = table->find(name);
  if (found == DosTable::kEnd) return kDosFileNotFound;
  stored = table->host(found);
  return kDosOk;
}

bool dosTableKept() {
  ExtensionField none;
  none.field = {'?', '?', '?'};
  keptHolds(none);  // drops a table the directory has outgrown
  return kept.table != nullptr;
}

void forgetDosTables() { kept = Kept{}; }

}  // namespace pc
