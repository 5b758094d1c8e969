#pragma once
// The BIOS timer: ticks at about 18.2 a second, counted from power-on.

#include <cstdint>

namespace pc {

class Timer {
 public:
  static constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

  void powerOn();
  uint32_t ticks();
  // Waits for the start of the next tick.
  void waitTick();
  // The clock in milliseconds (from an arbitrary start, virtual on the headless host),
  // and a wait (collecting input meanwhile) until it reaches `deadline`: for programs
  // that pace themselves finer than ticks.
  uint64_t milliseconds();
  void waitUntil(uint64_t deadline);
  // The same wait, ended early when a key (or Ctrl-Break) is waiting.
  void waitForInput(uint64_t deadline);

 private:
  uint64_t startMs_ = 0;
};

Timer& timer();

}  // namespace pc
