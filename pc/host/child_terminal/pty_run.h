#pragma once
// A child program shown inside the window: it draws over the PC's screen as a DOS
// program did. It runs on an 80x25 terminal of its own; the window shows that terminal's
// screen in the PC's colour text mode and sends it the keys typed. When the child ends
// with a failure its screen stays, with a one-line hint, until a key is pressed. Then
// the PC's video is the program's again, as it was before.

#include <SDL_events.h>

#include <functional>
#include <string>
#include <vector>

namespace pc::window {

// What the window does for it.
struct PtyRunHooks {
  // Shows pc::video() (when a frame is due).
  std::function<void()> present;
  // A window or render event (size, exposure, device reset, close); false when the
  // user closed the window.
  std::function<bool(const SDL_Event&)> windowEvent;
  // How long to wait for events at most before present() has something to do.
  std::function<int()> waitBound;
  // A key the window keeps for itself (full screen); true when `event` was one.
  std::function<bool(const SDL_Event&)> windowKey;
  // An input event (key, text, mouse) applied to the PC's keyboard and mouse, as the
  // window does for its own program; false when it closed the window. Without it no
  // child can attach its own screen.
  std::function<bool(const SDL_Event&)> input;
};

// Runs arguments[0] (looked up in PATH when it has no "/") and waits for it, handling
// the window's events meanwhile. A stand-in PC program the child starts may attach to
// the window (pc/host/attach/attach_protocol.h): while it is attached the window shows
// its screen, text or graphics, and its keys go to it as BIOS codes; otherwise, and
// once it has gone, the terminal's screen shows, with all that was written to it. 0 or an errno value; `exitCode` as the shell reports
// it. `closed` when the window was closed: the child has been hung up, and the caller
// ends the program as a hang-up does.
int runOnPty(const std::vector<std::string>& arguments, int& exitCode, bool& closed,
             const PtyRunHooks& hooks);

}  // namespace pc::window
