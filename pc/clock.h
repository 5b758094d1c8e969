#pragma once
// The one clock of the stand-in PC's hosts: the system's monotonic clock, which changes
// of the wall time never move. Inline, so that the window module (which links no pc
// library) reads the same clock.

#include <time.h>

#include <cstdint>

namespace pc {

inline uint64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

inline uint64_t monotonicMs() { return monotonicNs() / 1000000u; }

}  // namespace pc
