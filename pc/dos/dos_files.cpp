// Handle-based file access over the current directory. Read-only (the owner has no write
// permission) is enforced here, since the kernel lets root write anywhere.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_view.h"

namespace pc {

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Files are opened without blocking (a FIFO swapped in must not hang the open); reads and
// writes then block as usual.
void makeBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

bool isReadOnly(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

// The entry `name` as DOS sees it: its stored name and status; 2 when DOS sees none.
int examine(std::string_view name, std::string& stored, struct stat& status, uint8_t& attributes) {
  const int error = findDosEntry(name, stored);
  if (error != kDosOk) return error;
  if (::stat(stored.c_str(), &status) != 0) return dosErrorFromErrno(errno);
  if (!dosAttributesOf(status, attributes)) return kDosFileNotFound;
  return kDosOk;
}

// A name a new entry may take: 3 for a path or a name DOS cannot hold.
int checkNewName(std::string_view name) {
  if (name.find_first_of("/\\:") != std::string_view::npos || !isDosSpelling(name)) {
    return kDosPathNotFound;
  }
  return kDosOk;
}

}  // namespace

Dos::~Dos() { closeAll(); }

void Dos::closeAll() {
  for (OpenFile& open : files_) {
    if (open.fd >= 0) ::close(open.fd);
    open = OpenFile{};
  }
}

Dos::OpenFile* Dos::file(int handle) {
  if (handle < kFirstFileHandle || handle >= kMaxHandles) return nullptr;
  OpenFile& open = files_[handle];
  return open.fd >= 0 ? &open : nullptr;
}

int Dos::hostDescriptor(int handle) {
  OpenFile* open = file(handle);
  return open ? open->fd : -1;
}

bool Dos::hasFreeHandle() const {
  for (int slot = kFirstFileHandle; slot < kMaxHandles; ++slot) {
    if (files_[slot].fd < 0) return true;
  }
  return false;
}

int Dos::addFile(int fd, int access, int& handle) {
  for (int slot = kFirstFileHandle; slot < kMaxHandles; ++slot) {
    if (files_[slot].fd < 0) {
      files_[slot] = OpenFile{fd, access};
      handle = slot;
      return kDosOk;
    }
  }
  ::close(fd);
  return kDosTooManyOpenFiles;
}

int Dos::open(std::string_view name, int access, int& handle) {
  int flags = 0;
  switch (access) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenWrite: flags = O_WRONLY; break;
    case kOpenReadWrite: flags = O_RDWR; break;
    default: return kDosInvalidAccess;
  }
  if (!hasFreeHandle()) return kDosTooManyOpenFiles;
  std::string stored;
  struct stat status {};
  uint8_t attributes = 0;
  int error = examine(name, stored, status, attributes);
  if (error != kDosOk) return error;
  if (attributes & kAttrDirectory) return kDosAccessDenied;
  if (access != kOpenRead && (attributes & kAttrReadOnly)) return kDosAccessDenied;

  const int fd = ::open(stored.c_str(), flags | kOpenFlags);
  if (fd < 0) return dosErrorFromErrno(errno);
  // The entry may have changed between the look and the open.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (access != kOpenRead && isReadOnly(status))) {
    ::close(fd);
    return kDosAccessDenied;
  }
  makeBlocking(fd);
  return addFile(fd, access, handle);
}

int Dos::create(std::string_view name, int& handle) {
  int error = checkNewName(name);
  if (error != kDosOk) return error;
  // Checked first: a create that cannot get a handle must not empty the file.
  if (!hasFreeHandle()) return kDosTooManyOpenFiles;
  std::string stored;
  error = findDosEntry(name, stored);
  if (error == kDosFileNotFound) {
    stored = hostNameForNew(name);
  } else if (error != kDosOk) {
    return error;
  }
  struct stat status {};
  const bool existed = ::stat(stored.c_str(), &status) == 0;
  if (existed && (!S_ISREG(status.st_mode) || isReadOnly(status))) return kDosAccessDenied;

  // Opened without O_TRUNC: the file is emptied only once it is known to be one DOS may
  // empty, so a read-only file swapped in meanwhile keeps its contents. A new file is
  // made with O_EXCL, so a dangling symbolic link never creates a file elsewhere.
  const int fd =
      ::open(stored.c_str(), O_RDWR | O_CREAT | (existed ? 0 : O_EXCL) | kOpenFlags, 0666);
  if (fd < 0) return dosErrorFromErrno(errno);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (existed && isReadOnly(status))) {
    ::close(fd);
    return kDosAccessDenied;
  }
  if (::ftruncate(fd, 0) != 0) {
    error = dosErrorFromErrno(errno);
    ::close(fd);
    return error;
  }
  makeBlocking(fd);
  return addFile(fd, kOpenReadWrite, handle);
}

int Dos::createNew(std::string_view name, int& handle) {
  int error = checkNewName(name);
  if (error != kDosOk) return error;
  if (!hasFreeHandle()) return kDosTooManyOpenFiles;
  std::string stored;
  error = findDosEntry(name, stored);
  if (error == kDosOk) return kDosFileExists;
  if (error != kDosFileNotFound) return error;
  // O_EXCL makes the test and the creation one step, and never follows a symbolic link.
  const std::string host = hostNameForNew(name);
  const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
  if (fd < 0) return errno == EEXIST ? kDosFileExists : dosErrorFromErrno(errno);
  makeBlocking(fd);
  return addFile(fd, kOpenReadWrite, handle);
}

int Dos::seek(int handle, int32_t offset, int origin, uint32_t& position) {
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  int whence = SEEK_SET;
  switch (origin) {
    case kSeekStart: whence = SEEK_SET; break;
    case kSeekCurrent: whence = SEEK_CUR; break;
    case kSeekEnd: whence = SEEK_END; break;
    default: return kDosInvalidFunction;
  }
  const off_t before = ::lseek(open->fd, 0, SEEK_CUR);
  const off_t after = ::lseek(open->fd, offset, whence);
  if (after < 0) return dosErrorFromErrno(errno);  // before the start of the file
  if (after > static_cast<off_t>(std::numeric_limits<uint32_t>::max())) {
    ::lseek(open->fd, before, SEEK_SET);  // beyond what a DOS position can hold
    return kDosInvalidParameter;
  }
  position = static_cast<uint32_t>(after);
  return kDosOk;
}

int Dos::fileSize(int handle, uint32_t& size) {
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  struct stat status {};
  if (::fstat(open->fd, &status) != 0) return dosErrorFromErrno(errno);
  constexpr auto kLargest = std::numeric_limits<uint32_t>::max();
  size = static_cast<uint64_t>(status.st_size) > kLargest ? kLargest
                                                          : static_cast<uint32_t>(status.st_size);
  return kDosOk;
}

int Dos::read(int handle, void* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  if (open->access == kOpenWrite) return kDosAccessDenied;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < count) {
    const ssize_t got = ::read(open->fd, bytes + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return dosErrorFromErrno(errno);
    }
    if (got == 0) break;  // the end of the file: a short count, no error
    done = static_cast<uint16_t>(done + got);
  }
  return kDosOk;
}

int Dos::write(int handle, const void* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  if (open->access == kOpenRead) return kDosAccessDenied;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    const ssize_t put = ::write(open->fd, bytes + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // A full disk, or a write once some bytes are stored, shows as a short count.
      if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || done > 0) break;
      return dosErrorFromErrno(errno);
    }
    if (put == 0) break;
    done = static_cast<uint16_t>(done + put);
  }
  return kDosOk;
}

int Dos::close(int handle) {
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  const int fd = open->fd;
  *open = OpenFile{};
  // Linux frees the descriptor even when close reports an error; EINTR is no failure.
  if (::close(fd) != 0 && errno != EINTR) return dosErrorFromErrno(errno);
  return kDosOk;
}

int Dos::commit(int handle) {
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  if (::fsync(open->fd) != 0) return dosErrorFromErrno(errno);
  return kDosOk;
}

int Dos::fileDateTime(int handle, uint16_t& date, uint16_t& time) {
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  struct stat status {};
  if (::fstat(open->fd, &status) != 0) return dosErrorFromErrno(errno);
  date = dosPackedDate(status.st_mtime);
  time = dosPackedTime(status.st_mtime);
  return kDosOk;
}

int Dos::fileAttributes(int handle, uint8_t& attributes) {
  OpenFile* open = file(handle);
  if (open == nullptr) return kDosInvalidHandle;
  struct stat status {};
  if (::fstat(open->fd, &status) != 0) return dosErrorFromErrno(errno);
  if (!dosAttributesOf(status, attributes)) return kDosAccessDenied;
  return kDosOk;
}

int Dos::attributes(std::string_view name, uint8_t& attributes) {
  std::string stored;
  struct stat status {};
  uint8_t found = 0;
  const int error = examine(name, stored, status, found);
  if (error == kDosOk) attributes = found;
  return error;
}

int Dos::rename(std::string_view from, std::string_view to) {
  std::string source;
  struct stat status {};
  uint8_t attributes = 0;
  int error = examine(from, source, status, attributes);
  if (error != kDosOk) return error;
  error = checkNewName(to);
  if (error != kDosOk) return error;

  std::string target;
  error = findDosEntry(to, target);
  // An alias names its own entry: renaming an entry to it changes nothing.
  if (error == kDosOk && target == source && !isDosName(source)) return kDosOk;
  if (error == kDosFileNotFound || (error == kDosOk && target == source)) {
    target = hostNameForNew(to);  // a new name, or the same entry under another name
  } else if (error != kDosOk) {
    return error;
  } else {
    // Replacing an entry: only an ordinary file that is not read-only, and only by a file.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 &&
        (!S_ISREG(existing.st_mode) || isReadOnly(existing) || (attributes & kAttrDirectory))) {
      return kDosAccessDenied;
    }
  }
  if (::rename(source.c_str(), target.c_str()) != 0) return dosErrorFromErrno(errno);
  return kDosOk;
}

int Dos::remove(std::string_view name) {
  std::string stored;
  struct stat status {};
  uint8_t attributes = 0;
  const int error = examine(name, stored, status, attributes);
  if (error != kDosOk) return error;
  if (attributes & (kAttrDirectory | kAttrReadOnly)) return kDosAccessDenied;
  if (::unlink(stored.c_str()) != 0) return dosErrorFromErrno(errno);
  return kDosOk;
}

}  // namespace pc
