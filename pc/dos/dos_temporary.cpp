#include "pc/dos/dos_temporary.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "pc/dos/dos.h"
#include "pc/dos/dos_view.h"

namespace pc {

namespace {

constexpr int kSlots = 4;

// A listed file: its DOS name (to find the slot again) and its full host path, ready
// for unlink in a signal handler.
struct Slot {
  volatile sig_atomic_t used = 0;
  char dosName[16] = {};
  char path[PATH_MAX] = {};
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

// `name` has just been created new, so its host name is the one a new entry gets.
void list(std::string_view name) {
  if (name.size() >= sizeof Slot::dosName) return;
  const std::string stored = hostNameForNew(name);
  char directory[PATH_MAX];
  if (::getcwd(directory, sizeof directory) == nullptr) return;
  const std::string path = std::string(directory) + "/" + stored;
  if (path.size() >= sizeof Slot::path) return;
  for (Slot& slot : slots) {
    if (slot.used) continue;
    std::memcpy(slot.dosName, name.data(), name.size());
    slot.dosName[name.size()] = '\0';
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used = 1;
    return;
  }
}

}  // namespace

int createTemporary(std::string_view name, int& handle) {
  EndSignalsHeld held;
  const int error = dos().createNew(name, handle);
  if (error == kDosOk) list(name);
  return error;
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
  if (Slot* slot = slotOf(name)) slot->used = 0;
  return syncDirectory();
}

int removeTemporary(std::string_view name) {
  EndSignalsHeld held;
  const int error = dos().remove(name);
  if (error == kDosOk) {
    if (Slot* slot = slotOf(name)) slot->used = 0;
  }
  return error;
}

void removeTemporariesNow() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    ::unlink(slot.path);
    slot.used = 0;
  }
}

}  // namespace pc
