/*
 * Keeps the pointer through which host() reaches the host in use, with a null host behind it so
 * that there is one before setHost() is called. setHost(nullptr) goes back to the null host. The
 * pointer does not own, so a host must be replaced here before it is destroyed.
 */
#include "pc/host.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/child_runner.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace pc {

namespace {
// Used before a real host is set: never waits, prints the message and exits.
class NullHost final : public Host {
 public:
  void idle() override {}
  void present() override {}
  uint64_t milliseconds() override { return monotonicMs() - start_; }
  // Returns at once, so milliseconds() may still be below the deadline.
  void waitUntil(uint64_t) override {}
  void suspend() override {}
  void resume() override {}
  ChildRunner& childRunner() override { return runner_; }
  [[noreturn]] void endProgram(int exitCode, std::string_view message) override {
    if (!message.empty()) std::fwrite(message.data(), 1, message.size(), stdout);
    std::fflush(stdout);
    std::exit(exitCode);
  }

 private:
  uint64_t start_ = monotonicMs();
  SteppingAside runner_{*this};
};

NullHost nullHost;
Host* current = &nullHost;
}  // namespace

bool Host::keyWaiting() { return keyboard().count() > 0 || keyboard().breakPending(); }

void setHost(Host* host) { current = host ? host : &nullHost; }
Host& host() { return *current; }

}  // namespace pc
