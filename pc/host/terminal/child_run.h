#pragma once
// A child program (the player) on the terminal that the host draws on. The host steps
// aside, the child runs on the normal screen, and when it ends the terminal is taken
// back from whatever the child left there: the foreground process group, the modes a
// full-screen program may have set, and after a failure a hint under what the child
// left on the screen, until a key is pressed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/child_runner.h"
#include "pc/host.h"

namespace pc::term {

// The terminal the child shares with the host: descriptors that are terminals, or -1.
struct ChildTerminal {
  int inFd = -1;
  int outFd = -1;
};

// Puts back every mode a child may have left: first any string left open (a DCS whose
// end never came would swallow all that follows), then insert and line-feed mode, the scroll
// region and side margins, auto-wrap, character sets, keypad and cursor-key modes,
// reverse video, mouse, focus and bracketed-paste reporting, the cursor's visibility,
// the colours and the palette. The cursor stays where the child left it. The Linux
// console resets its palette with its own sequence.
std::string childModeReset(bool linuxConsole);

// A cursor position report's place, 1-based.
struct CursorReport {
  int row = 0, column = 0;
};
// The first cursor position report ("ESC [ row ; column R") in `bytes`, if any.
std::optional<CursorReport> parseCursorReport(std::string_view bytes);
// Origin mode off, which moves the cursor home; then back to `cursor`.
std::string originModeOff(std::optional<CursorReport> cursor);

// Shows `hint` on the line under the child's last output, in plain text (after ending any
// string the child left open), without clearing what the child left. `columns` is the terminal's width.
std::string failureHintText(const std::string& hint, int columns);

// The terminal host's way of running a child (pc/child_runner.h): host.suspend(), the
// child (never left stopped: one stopped for the terminal from a process group of its
// own is handed it), the foreground process group back to the host's, after a non-zero
// status the hint and a key, the modes reset (origin mode where the terminal tells where
// the cursor is), host.resume(). `terminal` tells the terminal at each run.
class TerminalHandover final : public ChildRunner {
 public:
  TerminalHandover(Host& host, std::function<ChildTerminal()> terminal)
      : host_(host), terminal_(std::move(terminal)) {}
  int run(const std::vector<std::string>& arguments, int& exitCode) override;

 private:
  Host& host_;
  std::function<ChildTerminal()> terminal_;
};

}  // namespace pc::term
