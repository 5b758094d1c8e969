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
#include "pc/fatal_exit.h"

namespace pc {

namespace {

constexpr int kSlots = 4;

// A listed file: its DOS name (to find the slot again) and its place on the list of
// files removed on a fatal end (pc/fatal_exit.h), which holds its full host path.
struct Slot {
  volatile sig_atomic_t used = 0;
  char dosName[16] = {};
  int fatalSlot = -1;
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
  for (Slot& slot : slots) {
    if (slot.used) continue;
    slot.fatalSlot = removeOnFatalExit(path.c_str());
    if (slot.fatalSlot < 0) return;
    std::memcpy(slot.dosName, name.data(), name.size());
    slot.dosName[name.size()] = '\0';
    slot.used = 1;
    return;
  }
}

void forget(Slot& slot) {
  keepOnFatalExit(slot.fatalSlot);
  slot.fatalSlot = -1;
  slot.used = 0;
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
  if (Slot* slot = slotOf(name)) forget(*slot);
  return syncDirectory();
}

int removeTemporary(std::string_view name) {
  EndSignalsHeld held;
  const int error = dos().remove(name);
  if (error == kDosOk) {
    if (Slot* slot = slotOf(name)) forget(*slot);
  }
  return error;
}

void removeTemporariesNow() {
  removeOnFatalExitNow();
  for (Slot& slot : slots) slot.used = 0;
}

}  // namespace pc
