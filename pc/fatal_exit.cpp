#include "pc/fatal_exit.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace pc {

namespace {

constexpr int kSlots = 4;

// A listed file: its full path, ready for unlink in a signal handler.
struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
Slot slots[kSlots];

}  // namespace

int removeOnFatalExit(const char* path) {
  const size_t length = std::strlen(path);
  if (length >= sizeof Slot::path) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used) continue;
    std::memcpy(slots[i].path, path, length + 1);
    slots[i].used = 1;
    return i;
  }
  return -1;
}

void keepOnFatalExit(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].used = 0;
}

void removeOnFatalExitNow() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    ::unlink(slot.path);
    slot.used = 0;
  }
}

}  // namespace pc
