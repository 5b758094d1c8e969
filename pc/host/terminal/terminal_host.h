#pragma once
// The terminal host: presents the stand-in PC's text screen on a Linux terminal and
// feeds the keyboard and mouse from it. A full-screen program gets the alternate
// screen and the mouse; a line-mode program writes on the normal screen, and without a
// terminal it runs scripted: keys from standard input, teletype output as plain lines.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "pc/host.h"
#include "pc/host/terminal/input_decoder.h"
#include "pc/host/terminal/plain_lines.h"
#include "pc/host/terminal/screen_painter.h"
#include "pc/program.h"

namespace pc::term {

// What the terminal (terminfo for TERM), the locale and NO_COLOR / COLORTERM allow.
OutputSet capsFromEnvironment();

class TerminalHost final : public Host {
 public:
  // Polls without anything happening before the host blocks on its input.
  static constexpr int kQuietPolls = 3;
  // Longest block while the program waits; one that reads the clock between polls
  // (timer-driven work) is woken once a BIOS tick.
  static constexpr int kMaxBlockMs = 1000;
  static constexpr int kTickBlockMs = 55;
  // Longest a change waits for the program to finish drawing before it is presented.
  static constexpr uint64_t kSettleMs = 20;

  // `fullScreen` as in ProgramInfo. Uses standard input and output, whichever of them
  // is a terminal.
  TerminalHost(bool fullScreen, OutputSet output);
  ~TerminalHost() override;

  // True when a full-screen program can run here: both ends are terminals, and the
  // terminal can address its cursor.
  static bool terminalAvailable(const OutputSet& output);

  // Sets the terminal up; call after the PC is powered on.
  void start();

  void idle() override;
  void present() override;
  uint64_t milliseconds() override;
  void waitUntil(uint64_t deadline) override;
  void waitForInput(uint64_t deadline) override;
  void suspend() override;
  void resume() override;
  // The child on this terminal; the terminal taken back from it afterwards (child_run.h).
  int runProgram(const std::vector<std::string>& arguments, int& exitCode) override;
  [[noreturn]] void endProgram(int exitCode, std::string_view message) override;

 private:
  // What has changed so far, to see when the program has finished a drawing.
  struct Settle {
    size_t cells, pixelRows;
    bool all, palette, cursor, pointer;
    int x, y, buttons;
    friend bool operator==(const Settle&, const Settle&) = default;
  };
  Settle settleState();
  bool collectInput(int timeoutMs);
  void wait(uint64_t deadline, bool untilInput);
  bool deliver();
  void apply(const std::vector<InputEvent>& events);
  void querySize();
  void writeOut(const std::string& bytes);
  uint64_t nowMs() const;

  bool fullScreen_;
  OutputSet output_;
  int inFd_ = -1;   // input: a terminal or a pipe; -1 after the end of a pipe
  bool inTty_ = false;
  int outFd_ = -1;  // a terminal, or -1 when output goes out as plain lines
  ScreenPainter painter_;
  InputDecoder decoder_;
  std::unique_ptr<PlainLines> lines_;
  std::string frame_;
  std::deque<InputEvent> queue_;  // decoded input the devices have no room for yet
  int quiet_ = 0;
  bool endOfInput_ = false;
  bool suspended_ = false;
  bool clockRead_ = false;
  bool pending_ = false;  // changes not yet presented
  uint64_t pendingSince_ = 0;
  Settle settle_{};  // the program read the clock since the host last blocked
  uint64_t startNs_ = 0;
};

}  // namespace pc::term
