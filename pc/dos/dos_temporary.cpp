#include "pc/dos/dos_temporary.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include "pc/dos/dos.h"
#include "pc/dos/dos_view.h"
#include "pc/fatal_exit.h"

namespace pc {

namespace {

constexpr int kSlots = 4;

// A listed file: its DOS name (to find the slot again), its place on the list of files
// removed on a fatal end (pc/fatal_exit.h), which holds its full host path, and a
// descriptor of its own holding the file's lock (a duplicate of the DOS handle's: the
// lock outlives the handle's close).
struct Slot {
  volatile sig_atomic_t used = 0;
  char dosName[16] = {};
  int fatalSlot = -1;
  int lockFd = -1;
};
Slot slots[kSlots];

// The signals after which a host ends the program, held off while the list changes.
class EndSignalsHeld {
 public:
  EndSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~EndSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

Slot* slotOf(std::string_view name) {
  for (Slot& slot : slots) {
    if (slot.used && name == slot.dosName) return &slot;
  }
  return nullptr;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the file open as `fd`.
bool stillNamed(const char* path, int fd) {
  struct stat named {
  }, open{};
  return ::lstat(path, &named) == 0 && ::fstat(fd, &open) == 0 && sameFile(named, open);
}

// Locks the file `name` just created new as `handle` (so its host name is the one a new
// entry gets) and lists it. False when it cannot be held: another program removed it
// before the lock was taken, or holds it itself.
bool holdAndList(std::string_view name, int handle) {
  if (name.size() >= sizeof Slot::dosName) return true;  // too long for a slot: unlisted
  const std::string stored = hostNameForNew(name);
  char directory[PATH_MAX];
  if (::getcwd(directory, sizeof directory) == nullptr) return true;
  const std::string path = std::string(directory) + "/" + stored;
  Slot* free = nullptr;
  for (Slot& slot : slots) {
    if (!slot.used) free = free ? free : &slot;
  }
  if (!free) return true;
  int lockFd = ::fcntl(dos().hostDescriptor(handle), F_DUPFD_CLOEXEC, 0);
  if (lockFd < 0) return true;
  // Locked first, then looked at again: a program clearing leftovers locks before it
  // removes, so a file still named here once locked is this one and stays. On a file
  // system without locks nobody can hold one, nor clear it: it is listed unheld.
  const bool locked = ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
  if (!locked && errno != EWOULDBLOCK) {
    ::close(lockFd);
    lockFd = -1;
  } else if (!locked || !stillNamed(path.c_str(), lockFd)) {
    ::close(lockFd);
    return false;
  }
  std::memcpy(free->dosName, name.data(), name.size());
  free->dosName[name.size()] = '\0';
  free->fatalSlot = removeOnFatalExit(path.c_str());  // -1: held, but not removed then
  free->lockFd = lockFd;
  free->used = 1;
  return true;
}

// Takes the slot off the list and lets go of the file's lock.
void unlist(Slot& slot) {
  keepOnFatalExit(slot.fatalSlot);
  slot.fatalSlot = -1;
  slot.used = 0;
  if (slot.lockFd >= 0) ::close(slot.lockFd);
  slot.lockFd = -1;
}

}  // namespace

int createTemporary(std::string_view name, int& handle) {
  EndSignalsHeld held;
  const int error = dos().createNew(name, handle);
  if (error != kDosOk) return error;
  if (!holdAndList(name, handle)) {
    dos().close(handle);  // the name is another's now: left to it
    return kDosFileExists;
  }
  return kDosOk;
}

// Syncs the current directory, so that a rename in it survives a crash; a file system
// that cannot sync a directory (EINVAL) has nothing to do.
int syncDirectory() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorFromErrno(errno);
  const int synced = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return synced == 0 ? kDosOk : dosErrorFromErrno(synced);
}

int renameTemporary(std::string_view name, std::string_view to) {
  EndSignalsHeld held;
  const int error = dos().rename(name, to);
  if (error != kDosOk) return error;
  if (Slot* slot = slotOf(name)) unlist(*slot);
  return syncDirectory();
}

int removeTemporary(std::string_view name) {
  EndSignalsHeld held;
  const int error = dos().remove(name);
  if (error == kDosOk) {
    if (Slot* slot = slotOf(name)) unlist(*slot);
  }
  return error;
}

bool removeLeftoverTemporary(std::string_view name, int minimumAge) {
  std::string stored;
  if (findDosEntry(name, stored) != kDosOk) return false;
  struct stat entry {};
  if (::lstat(stored.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) return false;
  if (::time(nullptr) - entry.st_mtime < minimumAge) return false;
  // O_NONBLOCK and O_NOFOLLOW: nothing but the regular file just seen is opened.
  const int fd = ::open(stored.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Held while it is removed, so that a program creating a file of that name meanwhile
  // finds its own gone when it locks it, and moves on.
  bool removed = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(stored.c_str(), fd)) {
    removed = ::unlink(stored.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

void removeTemporariesNow() {
  removeOnFatalExitNow();
  for (Slot& slot : slots) slot.used = 0;
}

}  // namespace pc
