#pragma once
// The host makes the stand-in PC real: it presents the screen, feeds the keyboard and
// mouse, keeps the clock, and restores the real terminal or window on every way out.
// Devices call it; programs never do.

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/child_runner.h"

namespace pc {

class Host {
 public:
  virtual ~Host() = default;

  // The program polled a device and found nothing new. Present what changed and collect
  // input; when the program keeps polling without anything happening, block briefly on
  // the input (bounded) so that a busy loop costs no processor time.
  virtual void idle() = 0;

  // Present every change now.
  virtual void present() = 0;

  // Milliseconds since the host started; virtual in the headless host.
  virtual uint64_t milliseconds() = 0;

  // Wait until milliseconds() reaches `deadline`, collecting input meanwhile.
  virtual void waitUntil(uint64_t deadline) = 0;
  // The same, but back as soon as a key (or Ctrl-Break) is waiting.
  virtual void waitForInput(uint64_t deadline) { waitUntil(deadline); }

  // Step aside while a child program owns the terminal, and come back with a full redraw.
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // How this host runs a child program and waits for it (child_runner.h).
  virtual ChildRunner& childRunner() = 0;

  // End the program: restore the terminal or window, leave `message` (if not empty) on
  // the normal output, exit with `exitCode`. The headless host throws ProgramEnded.
  [[noreturn]] virtual void endProgram(int exitCode, std::string_view message) = 0;

 protected:
  // A key or Ctrl-Break is waiting for the program (what waitForInput() waits for).
  static bool keyWaiting();
};

// The host in use. Until one is set, a null host that never waits and exits plainly.
void setHost(Host* host);
Host& host();

}  // namespace pc
