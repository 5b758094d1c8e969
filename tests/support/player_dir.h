#pragma once
// A temporary directory for a menu run: songs/ (the menu's current directory) and bin/
// with a recording PULS that logs "argument count|first argument|working directory"
// for each run into player.log.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace test_support {

class PlayerDir {
 public:
  explicit PlayerDir(const std::string& prefix) : root_(prefix, false) {
    std::filesystem::create_directory(songs());
    std::filesystem::create_directory(bin());
    {
      std::ofstream out(bin() / "PULS");
      out << "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$(pwd)\" >> '" << log().string()
          << "'\n";
    }
    std::filesystem::permissions(bin() / "PULS", std::filesystem::perms::owner_all);
  }

  std::filesystem::path songs() const { return root_.path() / "songs"; }
  std::filesystem::path bin() const { return root_.path() / "bin"; }
  std::filesystem::path log() const { return root_.path() / "player.log"; }

  // The player runs so far, one line each.
  std::vector<std::string> playerRuns() const {
    std::vector<std::string> runs;
    std::ifstream in(log());
    for (std::string line; std::getline(in, line);) runs.push_back(line);
    return runs;
  }

 private:
  ScratchDir root_;
};

}  // namespace test_support
