#pragma once
// A child program shown inside the window: it draws over the PC's screen as a DOS
// program did. It runs on an 80x25 terminal of its own; the window shows that terminal's
// screen in the PC's colour text mode and sends it the keys typed. When the child ends
// with a failure its screen stays, with a one-line hint, until a key is pressed. The
// PC's own video is never touched meanwhile: the window renders from the screen source
// it is given (the terminal's screen, or an attached program's), and comes back to the
// PC's video when the child has gone.

#include <SDL_events.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/child_runner.h"
#include "pc/host/key_sink.h"
#include "pc/video.h"

namespace pc::window {

// What the window does for it.
struct PtyRunHooks {
  // Shows `screen`, the screen source of the moment (when a frame is due); a source
  // other than the last one shown is drawn whole.
  std::function<void(Video& screen)> present;
  // A window or render event (size, exposure, device reset, close); false when the
  // user closed the window.
  std::function<bool(const SDL_Event&)> windowEvent;
  // How long to wait for events at most before present() has something to do.
  std::function<int()> waitBound;
  // A key the window keeps for itself (full screen); true when `event` was one.
  std::function<bool(const SDL_Event&)> windowKey;
  // An input event (key, text) applied to `keys`, the input sink of the attached
  // program, as the window does for its own program; false when it closed the window.
  // Without it no child can attach its own screen.
  std::function<bool(const SDL_Event&, KeySink& keys)> input;
  // The child has gone. `closed` when the window was closed meanwhile: the child has been
  // hung up, and the window ends the program as a hang-up does; otherwise the window
  // shows its own program's screen again. Called after every run, started or not.
  std::function<void(bool closed)> done;
};

// The window host's way of running a child (pc/child_runner.h): arguments[0] (looked up
// in PATH when it has no "/") runs on the pseudo-terminal, the window's events handled
// meanwhile. A stand-in PC program the child starts may attach to the window
// (pc/host/attach/attachment.h): while it is attached the window shows its screen, text
// or graphics, and its keys go to it as BIOS codes; otherwise, and once it has gone, the
// terminal's screen shows, with all that was written to it.
class PtyRunner final : public ChildRunner {
 public:
  explicit PtyRunner(PtyRunHooks hooks) : hooks_(std::move(hooks)) {}
  int run(const std::vector<std::string>& arguments, int& exitCode) override;

 private:
  PtyRunHooks hooks_;
};

}  // namespace pc::window
