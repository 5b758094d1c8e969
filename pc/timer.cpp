/*
 * Derives ticks from the host's millisecond clock, counted from the startMs_ that powerOn records;
 * the plain waits go straight to the host.
 */
#include "pc/timer.h"

#include <cmath>

#include "pc/host.h"

namespace pc {

Timer& timer() {
  static Timer instance;
  return instance;
}

void Timer::powerOn() { startMs_ = host().milliseconds(); }

uint32_t Timer::ticks() {
  uint64_t elapsed = host().milliseconds() - startMs_;
  return static_cast<uint32_t>(static_cast<double>(elapsed) * kTicksPerSecond / 1000.0);
}

uint64_t Timer::milliseconds() { return host().milliseconds(); }

void Timer::waitUntil(uint64_t deadline) { host().waitUntil(deadline); }
void Timer::waitForInput(uint64_t deadline) { host().waitForInput(deadline); }

void Timer::waitTick() {
  uint32_t next = ticks() + 1;
  // Rounded up so the deadline never precedes the tick: tick 1 begins at 54.93 ms, giving 55.
  uint64_t deadline = startMs_ + static_cast<uint64_t>(std::ceil(next * 1000.0 / kTicksPerSecond));
  while (ticks() < next) host().waitUntil(deadline);
}

}  // namespace pc
