#include "pc/host/child_terminal/pty_run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <SDL_timer.h>
#include <unistd.h>

#include "pc/clock.h"
#include "pc/host/attach/attachment.h"
#include "pc/host/child_status.h"
#include "pc/host/child_terminal/pty_child.h"
#include "pc/host/child_terminal/pty_keys.h"
#include "pc/host/child_terminal/pty_screen.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace pc::window {

namespace {

// A player that ignores the hang-up gets this long before it is killed.
constexpr int kHangUpGraceMs = 1000;
constexpr uint8_t kHintAttr = 0x07;
// Output is taken in slices, and slices for at most this long between two looks at the
// window's events (a slice of repeat sequences costs the emulation far more than text).
constexpr size_t kOutputSlice = 4096;
constexpr uint64_t kOutputBudgetMs = 20;

// Events that threads send: the child wrote something or ended (0); something waits
// on the offer to attach (1).
template <int kind>
Uint32 eventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

bool isWindowEvent(Uint32 type) {
  return type == SDL_WINDOWEVENT || type == SDL_QUIT || type == SDL_RENDER_TARGETS_RESET ||
         type == SDL_RENDER_DEVICE_RESET;
}

bool isModifier(SDL_Keycode key) {
  // clang-format off
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE:
    case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return true;
    default: return false;
  }
  // clang-format on
}

bool blankRow(const Video& video, int row) {
  for (int column = 0; column < Video::kColumns; ++column) {
    uint8_t ch = video.cell(column, row).ch;
    if (ch != ' ' && ch != 0) return false;
  }
  return true;
}

void scrollUp(Video& video) {
  for (int row = 0; row + 1 < Video::kRows; ++row) {
    for (int column = 0; column < Video::kColumns; ++column) {
      video.setCell(column, row, video.cell(column, row + 1));
    }
  }
  for (int column = 0; column < Video::kColumns; ++column) {
    video.setCell(column, Video::kRows - 1, Cell{' ', kHintAttr});
  }
}

// The hint under what the child left, as a shell would print it: on the cursor's line
// when that is empty, else from the next; wrapping at the right edge, the screen
// scrolling up at the bottom.
void showHint(Video& video, const std::string& hint) {
  int row = video.cursorRow();
  if (video.cursorColumn() > 0 || !blankRow(video, row)) ++row;
  const int length = static_cast<int>(hint.size());
  const int lines = std::max(1, (length + Video::kColumns - 1) / Video::kColumns);
  for (; row + lines > Video::kRows; --row) scrollUp(video);
  for (int i = 0; i < lines * Video::kColumns; ++i) {
    auto ch = static_cast<uint8_t>(i < length ? hint[i] : ' ');
    video.setCell(i % Video::kColumns, row + i / Video::kColumns, Cell{ch, kHintAttr});
  }
  int end = std::min(length, lines * Video::kColumns - 1);
  video.setCursor(end % Video::kColumns, row + end / Video::kColumns);
  video.setCursorVisible(true);
}

// Waits for a key (not a modifier alone, not a repeat of a key held since the child
// ran). False when the window was closed instead.
bool waitForKey(const PtyRunHooks& hooks, Video& screen) {
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, hooks.waitBound())) {
      if (event.type == SDL_KEYDOWN && !event.key.repeat && !isModifier(event.key.keysym.sym)) {
        return true;
      }
      if (isWindowEvent(event.type) && !hooks.windowEvent(event)) return false;
    }
    hooks.present(screen);
  }
}

// A function for another thread that puts one event of `type` in the queue, unless one
// waits there already (`pending`, cleared when the loop takes it).
std::function<void()> waker(Uint32 type, std::atomic<bool>& pending) {
  return [type, &pending] {
    if (pending.exchange(true)) return;
    SDL_Event event{};
    event.type = type;
    if (SDL_PushEvent(&event) != 1) pending = false;  // the next notice tries again
  };
}

// One child on the pseudo-terminal, from its start to its end.
class PtyRun {
 public:
  PtyRun(const PtyRunHooks& hooks, Uint32 outputEvent, Uint32 offerEvent)
      : hooks_(hooks), outputEvent_(outputEvent), offerEvent_(offerEvent) {
    terminal_->setMode(kModeColourText);
    terminal_->setBrightBackground(true);
  }
  ~PtyRun() {
    SDL_FlushEvent(outputEvent_);
    SDL_FlushEvent(offerEvent_);
  }

  // Starts the child, offering to attach where the window can give an attached program
  // its input. 0 or an errno value.
  int start(const std::vector<std::string>& arguments) {
    if (hooks_.input) attachment_.open(waker(offerEvent_, offerPending_));
    int error = child_.start(arguments, Video::kColumns, Video::kRows,
                             waker(outputEvent_, outputPending_), attachment_.childEnd());
    attachment_.childStarted({::geteuid(), child_.terminal(), child_.terminalMaster()});
    if (error != 0) return error;
    // The PC's pointer is not the child's (runOnPty() shows it again).
    mouse().hide();
    screen_.copyTo(*terminal_);
    hooks_.present(*terminal_);
    return 0;
  }

  // One turn of the loop: an event or a timeout, what it brought, a frame. False once
  // the child has ended or the window was closed.
  bool turn() {
    SDL_Event event;
    const bool got = SDL_WaitEventTimeout(&event, waitMs());
    if (got && event.type == offerEvent_) offerPending_ = false;
    // Every turn, not only at its event: a notice whose event found the queue full is
    // taken all the same.
    attachment_.service(monotonicMs());
    if (got && event.type == outputEvent_) outputPending_ = false;
    if (more_ || (got && event.type == outputEvent_)) takeOutput();
    if (got && event.type != outputEvent_ && event.type != offerEvent_) route(event);
    // Keys typed, and the terminal's answers to what the child asked.
    child_.send(screen_.takeReply());
    hooks_.present(attachment_.showing() ? attachment_.screen() : *terminal_);
    return !ended_ && !closed_;
  }

  // After the loop: the child ended (its status in `exitCode`; after a failure its screen
  // with the hint until a key), or the window was closed and everything it started is
  // ended. True when the window was closed.
  bool finish(int& exitCode) {
    if (closed_) {
      // The attached program ends first, as the window's close ends a program; then
      // everything else the child started.
      attachment_.close(kHangUpGraceMs);
      child_.hangUp(kHangUpGraceMs);
      return true;
    }
    exitCode = child_.exitCode();
    attachment_.service(monotonicMs());
    if (exitCode == 0) return false;
    // Keys typed before the hint was there were meant for the child.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    showHint(*terminal_, childFailureHint(exitCode));
    hooks_.present(*terminal_);
    return !waitForKey(hooks_, *terminal_);
  }

 private:
  // How long to wait for an event: not at all while output waits, and never past a
  // read of the attached screen that is due.
  int waitMs() const {
    return attachment_.waitBound(more_ ? 0 : hooks_.waitBound(), monotonicMs());
  }

  // Output is shown a few slices at a time, with the window's events in between, so a
  // flood of it never keeps the window from answering.
  void takeOutput() {
    const uint64_t until = monotonicMs() + kOutputBudgetMs;
    do {
      std::string output = child_.takeOutput(ended_, kOutputSlice);
      more_ = output.size() == kOutputSlice;
      screen_.write(output);
    } while (more_ && monotonicMs() < until);
    screen_.copyTo(*terminal_);
  }

  // An event of the window's: its own keys, then the attached program's input or the
  // terminal's, then the window's business.
  void route(const SDL_Event& event) {
    if (hooks_.windowKey(event)) return;
    const bool windowEvent = isWindowEvent(event.type);
    if (attachment_.takesInput()) {
      closed_ = windowEvent ? !hooks_.windowEvent(event) : !hooks_.input(event, attachment_.keys());
    } else if (!keys_.apply(event, screen_) && windowEvent) {
      closed_ = !hooks_.windowEvent(event);
    }
  }

  const PtyRunHooks& hooks_;
  const Uint32 outputEvent_, offerEvent_;
  // One event of each kind waits in the queue at a time; the loop takes all there is.
  std::atomic<bool> outputPending_{false}, offerPending_{false};
  // A stand-in PC program among the child's processes may attach and show its own
  // screen (graphics too) here.
  Attachment attachment_;
  PtyChild child_;
  // The terminal's screen in the PC's colour text mode, a video of its own: the PC's own
  // is left as it is.
  std::unique_ptr<Video> terminal_ = std::make_unique<Video>();
  PtyScreen screen_{Video::kColumns, Video::kRows};
  PtyKeys keys_;
  bool ended_ = false, closed_ = false;
  bool more_ = false;  // output waits beyond the slices taken
};

// The child from its start to its end; `closed` when the window was closed meanwhile.
int runOnPty(const PtyRunHooks& hooks, const std::vector<std::string>& arguments, int& exitCode,
             bool& closed) {
  const Uint32 outputEvent = eventType<0>(), offerEvent = eventType<1>();
  if (outputEvent == static_cast<Uint32>(-1) || offerEvent == static_cast<Uint32>(-1)) {
    return EAGAIN;
  }
  auto run = std::make_unique<PtyRun>(hooks, outputEvent, offerEvent);
  if (int error = run->start(arguments); error != 0) return error;
  while (run->turn()) {
  }
  closed = run->finish(exitCode);
  mouse().show();
  return 0;
}

}  // namespace

int PtyRunner::run(const std::vector<std::string>& arguments, int& exitCode) {
  bool closed = false;
  const int error = runOnPty(hooks_, arguments, exitCode, closed);
  hooks_.done(closed);
  return error;
}

}  // namespace pc::window
