#pragma once
// The host of a stand-in PC program attached to its parent's window (see
// attach_protocol.h): it presents by copying the video state into the shared screen and
// telling the parent, takes keys, Shift, Ctrl-Break and the window's close from the
// parent, and never opens a window of its own. A program it runs itself gets the
// pseudo-terminal that the parent shows meanwhile.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pc/child_process.h"
#include "pc/host.h"
#include "pc/host/attach/attach_protocol.h"
#include "pc/host/mapping.h"
#include "pc/host/pacer.h"
#include "pc/host/unique_fd.h"

namespace pc::attach {

// The environment of an attached program's child: a stand-in PC program among its
// processes gets no offer and no window of its own, it is told to use the terminal
// (PC_DISPLAY=colour, unless a terminal class was set), so that there is never a second
// window.
ChildEnvironment childEnvironment();

class AttachedHost final : public Host {
 public:
  // Takes the channel to the parent and the mapped shared screen.
  AttachedHost(UniqueFd channel, Mapping screen);

  void idle() override;
  void present() override;
  uint64_t milliseconds() override;
  void waitUntil(uint64_t deadline) override;
  void waitForInput(uint64_t deadline) override;
  void suspend() override;
  void resume() override;
  // The program's own child runs on the terminal, which the window shows meanwhile
  // (childEnvironment()).
  ChildRunner& childRunner() override { return runner_; }
  [[noreturn]] void endProgram(int exitCode, std::string_view message) override;

  // Paced as every host (pc/host/pacer.h); a frame is published at most every
  // Pacing::kSettleMs while the program keeps polling. A program that waits without
  // watching the clock is blocked this long at a time (messages wake it sooner).
  static constexpr int kIdleWaitMs = 100;

 private:
  void wait(uint64_t deadline, bool untilInput);
  // Waits up to `waitMs` for messages, then takes all there are; true when input came.
  bool pump(int waitMs);
  // The window was closed or has gone: the program ends as a hang-up ends it.
  [[noreturn]] void hangUp();

  UniqueFd channel_;
  Mapping screen_;  // the SharedScreen
  uint64_t start_;
  uint64_t lastPublish_ = 0;
  Pacer<bool> pacer_;
  SteppingAside runner_{*this, childEnvironment};
};

// Consumes an offer to attach, if there is one (see attach_protocol.h). The host when
// the program attaches: only when `wouldOpenWindow` and the parent accepts it.
std::unique_ptr<Host> takeOffer(bool wouldOpenWindow);

}  // namespace pc::attach
