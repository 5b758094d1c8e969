#pragma once
// The terminal host: presents the stand-in PC's text screen on a Linux terminal and
// feeds the keyboard and mouse from it. A full-screen program gets the alternate
// screen and the mouse; a line-mode program writes on the normal screen, and without a
// terminal it runs scripted: keys from standard input, teletype output as plain lines.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/host/pacer.h"
#include "pc/host/terminal/child_run.h"
#include "pc/host/terminal/input_decoder.h"
#include "pc/host/terminal/output_queue.h"
#include "pc/host/terminal/picture_presenter.h"
#include "pc/host/terminal/plain_lines.h"
#include "pc/host/terminal/screen_painter.h"
#include "pc/program.h"

namespace pc::term {

// What the terminal (terminfo for TERM), the locale and NO_COLOR / COLORTERM allow.
OutputSet capsFromEnvironment();

class TerminalHost final : public Host {
 public:
  // Paced as every host (pc/host/pacer.h), with the terminal's own settle and quiet
  // polls. Longest block while the program waits; one that reads the clock between polls
  // (timer-driven work) is woken once a BIOS tick.
  static constexpr int kMaxBlockMs = 1000;
  static constexpr int kTickBlockMs = 55;
  // A picture the terminal took longer than this to read holds the next one back as
  // long, up to the longest gap.
  static constexpr uint64_t kPictureWriteMs = 8;
  static constexpr uint64_t kMaxPictureGapMs = 250;

  // `fullScreen` as in ProgramInfo. Uses standard input and output, whichever of them
  // is a terminal.
  TerminalHost(bool fullScreen, OutputSet output);
  ~TerminalHost() override;

  // True when a full-screen program can run here: both ends are terminals, and the
  // terminal can address its cursor.
  static bool terminalAvailable(const OutputSet& output);

  // The graphics screen as a picture in a terminal that draws them; call before start().
  void usePictures(const PictureAbilities& abilities);
  // Input that came before the host started (while the terminal was asked), in order.
  void takeTyped(std::vector<InputEvent> typed);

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
  ChildRunner& childRunner() override { return runner_; }
  [[noreturn]] void endProgram(int exitCode, std::string_view message) override;

  // Bytes of frames not yet taken by the terminal: a frame at most, as no frame is
  // painted while the one before is still being written.
  size_t pendingOutput() const { return out_ ? out_->size() : 0; }
  // Frames painted and sent so far.
  uint64_t framesSent() const { return framesSent_; }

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
  // The terminal's size and whether its output is post-processed, for the painter.
  void querySize();
  // Bytes written before anything else goes out: the terminal waited for.
  void writeOut(const std::string& bytes);
  // The frame on its way, written as far as the terminal takes it now.
  void sendFrame();
  // Writes more of a frame the terminal is slow to take; true when it has all of it.
  bool drainFrame();
  // Everything written, then the screen presented and written too (before the
  // terminal is handed back or left).
  void presentAndFlush();
  // The frame through the picture, or false while the terminal is still busy with the
  // one before (the damage stays for later).
  bool paintPicture(Video& v);
  void mouseAt(const InputEvent& e);
  uint64_t nowMs() const;

  bool fullScreen_;
  OutputSet output_;
  int inFd_ = -1;  // input: a terminal or a pipe; -1 after the end of a pipe
  bool inTty_ = false;
  int outFd_ = -1;  // a terminal, or -1 when output goes out as plain lines
  ScreenPainter painter_;
  std::unique_ptr<PicturePresenter> picture_;  // set where the terminal draws pictures
  std::unique_ptr<OutputQueue> out_;           // set where output goes to a terminal
  uint64_t frameQueuedAt_ = 0;                 // when the frame being written was sent
  bool frameWriting_ = false;                  // a frame is still being written
  bool frameIsPicture_ = false;
  uint64_t framesSent_ = 0;
  uint64_t pictureDue_ = 0;  // no picture frame before this (the terminal was slow)
  bool kitty_ = false;
  bool pixelMouse_ = false;
  InputDecoder decoder_;
  std::unique_ptr<PlainLines> lines_;
  std::string frame_;
  std::deque<InputEvent> queue_;  // decoded input the devices have no room for yet
  bool endOfInput_ = false;
  bool suspended_ = false;
  Pacer<Settle> pacer_{Pacing::kTerminalSettleMs, Pacing::kTerminalQuietPolls};
  uint64_t startNs_ = 0;
  TerminalHandover runner_{*this, [this] { return ChildTerminal{inTty_ ? inFd_ : -1, outFd_}; }};
};

}  // namespace pc::term
