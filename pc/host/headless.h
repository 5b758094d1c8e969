#pragma once
// The headless host for tests: keys, text, mouse actions and test callbacks are
// scripted; the clock is virtual, so waits cost no time. A step of the script is applied
// once the program has polled several times in a row without drawing or taking a key,
// that is, when it is waiting. When the script is used up and the program waits again,
// the run ends, so no test can hang.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pc/host.h"
#include "pc/machine.h"
#include "pc/video.h"

namespace pc {

// Thrown by the headless host's endProgram.
struct ProgramEnded {
  int exitCode;
  std::string message;
};
// Thrown when the program waits for input that the script no longer has.
struct ScriptEnded {};

struct RunResult {
  bool ended = false;  // the program ended (else it was waiting when the script ran out)
  int exitCode = 0;
  std::string message;
};

class HeadlessHost final : public Host {
 public:
  // Polls without any activity before the next script step is applied.
  static constexpr int kQuietPolls = 8;

  HeadlessHost();
  ~HeadlessHost() override;

  // Script steps, applied in order while the program runs.
  HeadlessHost& key(uint16_t code, bool shift = false);
  HeadlessHost& type(std::string_view cp437Text);  // every byte as one key, one step
  HeadlessHost& mouseTo(int x, int y);             // pixels in graphics, cells in text
  HeadlessHost& mouseButtons(int mask);
  HeadlessHost& click(int x, int y);  // move, press left, release
  HeadlessHost& ctrlBreak();
  HeadlessHost& advance(uint64_t milliseconds);
  HeadlessHost& then(std::function<void()> action);  // run test code at this point
  size_t pendingSteps() const { return steps_.size(); }

  // Powers the PC on and runs `program` with this host until it ends or waits with the
  // script used up. Keys pushed into pc::keyboard() before run() count as typed ahead,
  // so use powerOn() first and then run(program, false) for that.
  RunResult run(const std::function<void()>& program, bool powerOnFirst = true);
  void powerOn(const MachineConfig& config) {
    config_ = config;
    pc::powerOn(config);
  }
  const MachineConfig& config() const { return config_; }

  // Reading back.
  static Cell cell(int column, int row);
  static std::string rowText(int row);  // UTF-8, every cell as its glyph or dots
  static uint8_t pixel(int x, int y);
  // Writes the screen (text modes through the adapter's font) as a 640x350 PNG.
  static bool savePng(const std::string& path);

  // Host interface.
  void idle() override;
  void present() override {}
  uint64_t milliseconds() override { return now_; }
  void waitUntil(uint64_t deadline) override;
  void suspend() override { ++suspensions_; }
  void resume() override { video().markAll(); }
  // Steps aside while the child runs on the test's own terminal, unless the test gave
  // a runner of its own.
  ChildRunner& childRunner() override { return *runner_; }
  void useChildRunner(std::unique_ptr<ChildRunner> runner) { runner_ = std::move(runner); }
  [[noreturn]] void endProgram(int exitCode, std::string_view message) override;

  int suspensions() const { return suspensions_; }
  uint64_t idleCalls() const { return idleCalls_; }

 private:
  bool activitySinceLastIdle();

  MachineConfig config_;
  std::deque<std::function<void()>> steps_;
  uint64_t now_ = 0;
  int quiet_ = 0;
  int lastKeyCount_ = 0;
  int suspensions_ = 0;
  uint64_t idleCalls_ = 0;
  Host* previous_ = nullptr;
  std::unique_ptr<ChildRunner> runner_ = std::make_unique<SteppingAside>(*this);
};

}  // namespace pc
