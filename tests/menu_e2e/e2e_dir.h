#pragma once
// A temporary directory for one end-to-end run: songs/ (the current directory of the
// menu) and bin/ with a recording PULS that logs "argument count|first argument|working
// directory" for each run.

#include <string>

#include "tests/support/player_dir.h"

namespace menu_e2e {

class E2eDir : public test_support::PlayerDir {
 public:
  E2eDir() : PlayerDir("menu-e2e") {}

  // The command line that runs `exe` in the terminal host with the recording player
  // first on the PATH, then shows the exit code and stays.
  std::string menuCommand(const std::string& exe, const std::string& display = "colour") const {
    return "env -u DISPLAY -u WAYLAND_DISPLAY PATH=" + bin().string() +
           ":$PATH COLORTERM=truecolor TERM=xterm-256color PC_DISPLAY=" + display + " " + exe +
           "; echo EXIT=$?; sleep 120";
  }
};

}  // namespace menu_e2e
