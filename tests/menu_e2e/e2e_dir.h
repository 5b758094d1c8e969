#pragma once
// A temporary directory for one end-to-end run: songs/ (the current directory of the
// menu) and bin/ with a recording PULS that logs "argument count|first argument|working
// directory" for each run.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace menu_e2e {

class E2eDir {
 public:
  E2eDir() {
    char pattern[] = "/tmp/menu-e2e-XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directory(songs());
    std::filesystem::create_directory(bin());
    {
      std::ofstream out(bin() / "PULS");
      out << "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$(pwd)\" >> '" << log().string()
          << "'\n";
    }
    std::filesystem::permissions(bin() / "PULS", std::filesystem::perms::owner_all);
  }
  ~E2eDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  E2eDir(const E2eDir&) = delete;
  E2eDir& operator=(const E2eDir&) = delete;

  std::filesystem::path songs() const { return root_ / "songs"; }
  std::filesystem::path bin() const { return root_ / "bin"; }
  std::filesystem::path log() const { return root_ / "player.log"; }

  std::vector<std::string> playerRuns() const {
    std::vector<std::string> runs;
    std::ifstream in(log());
    for (std::string line; std::getline(in, line);) runs.push_back(line);
    return runs;
  }

  // The command line that runs `exe` in the terminal host with the recording player
  // first on the PATH, then shows the exit code and stays.
  std::string menuCommand(const std::string& exe, const std::string& display = "colour") const {
    return "env -u DISPLAY -u WAYLAND_DISPLAY PATH=" + bin().string() +
           ":$PATH COLORTERM=truecolor TERM=xterm-256color PC_DISPLAY=" + display + " " + exe +
           "; echo EXIT=$?; sleep 120";
  }

 private:
  std::filesystem::path root_;
};

}  // namespace menu_e2e
