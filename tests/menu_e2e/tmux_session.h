#pragma once
// A detached tmux session of 80x25 on its own server, for driving a program as a user
// would: keys and mouse reports in, the pane with its colours out.

#include <chrono>
#include <functional>
#include <string>

#include "tests/menu_e2e/pane_screen.h"

namespace menu_e2e {

// Runs a shell command line and returns its standard output.
std::string Shell(const std::string& command, int* status = nullptr);
// The text quoted for the POSIX shell.
std::string Quote(const std::string& text);

class TmuxSession {
 public:
  // Starts `command` (a shell command line) in `directory`.
  TmuxSession(const std::string& command, const std::string& directory);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void keys(const std::string& tmuxKeys);  // tmux key names, e.g. "Enter", "Tab"
  void bytes(const std::string& raw);      // raw input bytes, e.g. a mouse report
  // A left click at a 0-based cell, as an SGR mouse report press and release.
  void click(int column, int row);
  PaneScreen screen() const;
  // Waits (polling) until the screen satisfies `done`; false after `limit`.
  bool waitFor(const std::function<bool(const PaneScreen&)>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  bool waitForText(const std::string& cp437,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  // The pane's process id (the shell that runs the command).
  int panePid() const;

 private:
  std::string tmux() const;
  std::string server_;
};

}  // namespace menu_e2e
