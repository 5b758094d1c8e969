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
#include "pc/host/child_status.h"
#include "pc/host/child_terminal/pty_child.h"
#include "pc/host/child_terminal/pty_keys.h"
#include "pc/host/child_terminal/pty_screen.h"
#include "pc/host/attach/screen_offer.h"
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
// The attached program's screen is read at most this often: a frame of the window's
// pace, so a program that floods "changed" notices costs a read a frame, not a read a
// notice.
constexpr uint64_t kReadEveryMs = 8;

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
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE:
    case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return true;
    default: return false;
  }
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

}  // namespace

namespace {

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

// The attached program's input sink: keys, Shift and Ctrl-Break go over its channel,
// straight from the window's events.
class AttachedKeys final : public KeySink {
 public:
  explicit AttachedKeys(ScreenOffer& offer) : offer_(offer) {}
  void push(KeyPress key) override {
    offer_.send({attach::MessageType::Key, static_cast<uint8_t>(key.shift), key.code});
  }
  void setShiftHeld(bool held) override {
    if (held == shift_) return;
    shift_ = held;
    offer_.send({attach::MessageType::Shift, static_cast<uint8_t>(held)});
  }
  bool shiftHeld() const override { return shift_; }
  void signalBreak() override { offer_.send({attach::MessageType::Break}); }

 private:
  ScreenOffer& offer_;
  bool shift_ = false;
};

}  // namespace

int runOnPty(const std::vector<std::string>& arguments, int& exitCode, bool& closed,
             const PtyRunHooks& hooks) {
  closed = false;
  const Uint32 outputEvent = eventType<0>(), offerEvent = eventType<1>();
  if (outputEvent == static_cast<Uint32>(-1) || offerEvent == static_cast<Uint32>(-1)) {
    return EAGAIN;
  }
  // One event of each kind waits in the queue at a time; the loop takes all there is.
  std::atomic<bool> outputPending{false}, offerPending{false};
  // A stand-in PC program among the child's processes may attach and show its own
  // screen (graphics too) here; it needs the window's input to get keys.
  ScreenOffer offer;
  const bool offering = hooks.input && offer.open(waker(offerEvent, offerPending)) == 0;
  PtyChild child;
  int error = child.start(arguments, Video::kColumns, Video::kRows,
                          waker(outputEvent, outputPending), offering ? offer.childEnd() : -1);
  offer.closeChildEnd();
  if (error != 0) return error;
  offer.setPeerRules({::geteuid(), child.terminal(), child.terminalMaster()});

  // The screen sources: the terminal's screen in the PC's colour text mode, and the
  // attached program's, each a video of its own; the PC's own is left as it is.
  auto terminal = std::make_unique<Video>();
  terminal->setMode(kModeColourText);
  terminal->setBrightBackground(true);
  auto attached = std::make_unique<Video>();
  attached->setMode(kModeColourText);
  attach::ScreenReader reader;
  AttachedKeys attachedKeys(offer);
  // The PC's pointer is not the child's.
  mouse().hide();
  PtyScreen screen(Video::kColumns, Video::kRows);
  PtyKeys keys;
  screen.copyTo(*terminal);
  hooks.present(*terminal);

  bool ended = false;
  // Output is shown a few slices at a time, with the window's events in between, so a
  // flood of it never keeps the window from answering.
  bool more = false;
  // The window shows the attached program's screen (it has presented and not left).
  bool onAttached = false;
  // The attached program presented and its screen is not read yet: it is read once a
  // frame at most, however many notices came.
  bool unread = false;
  uint64_t lastRead = 0;
  while (!ended && !closed) {
    int wait = more ? 0 : hooks.waitBound();
    if (unread) {
      const uint64_t due = lastRead + kReadEveryMs, time = monotonicMs();
      const int left = due > time ? static_cast<int>(due - time) : 0;
      wait = wait < 0 ? left : std::min(wait, left);
    }
    SDL_Event event;
    bool got = SDL_WaitEventTimeout(&event, wait);
    if (got && event.type == offerEvent) offerPending = false;
    // Every turn, not only at its event: a notice whose event found the queue full is
    // taken all the same.
    if (offering) offer.service();
    if (!offer.attached()) reader.forget();  // the next program brings a screen of its own
    if (offer.takeChanged()) unread = true;
    if (unread && offer.showing() && monotonicMs() >= lastRead + kReadEveryMs) {
      unread = false;
      lastRead = monotonicMs();
      if (reader.read(offer.screen(), *attached)) onAttached = true;
    }
    if (onAttached && !offer.showing()) onAttached = false;
    if (got && event.type == outputEvent) outputPending = false;
    if (more || (got && event.type == outputEvent)) {
      const uint64_t until = monotonicMs() + kOutputBudgetMs;
      do {
        std::string output = child.takeOutput(ended, kOutputSlice);
        more = output.size() == kOutputSlice;
        screen.write(output);
      } while (more && monotonicMs() < until);
      screen.copyTo(*terminal);
    }
    if (got && event.type != outputEvent && event.type != offerEvent) {
      if (hooks.windowKey(event)) {
      } else if (offer.showing()) {
        if (isWindowEvent(event.type)) {
          closed = !hooks.windowEvent(event);
        } else {
          closed = !hooks.input(event, attachedKeys);
        }
      } else if (!keys.apply(event, screen) && isWindowEvent(event.type)) {
        closed = !hooks.windowEvent(event);
      }
    }
    // Keys typed, and the terminal's answers to what the child asked.
    child.send(screen.takeReply());
    hooks.present(onAttached ? *attached : *terminal);
  }

  if (closed) {
    // The attached program ends first, as the window's close ends a program; then
    // everything else the child started.
    if (offer.attached()) {
      offer.send({attach::MessageType::Close});
      offer.waitForDetach(kHangUpGraceMs);
    }
    child.hangUp(kHangUpGraceMs);
  } else {
    exitCode = child.exitCode();
    offer.service();
    if (exitCode != 0) {
      // Keys typed before the hint was there were meant for the child.
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
      showHint(*terminal, childFailureHint(exitCode));
      hooks.present(*terminal);
      closed = !waitForKey(hooks, *terminal);
    }
  }
  mouse().show();
  SDL_FlushEvent(outputEvent);
  SDL_FlushEvent(offerEvent);
  return 0;
}

}  // namespace pc::window
