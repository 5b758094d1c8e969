#pragma once
// The player's command line: one song, or an option that answers and ends.

#include <string>
#include <vector>

namespace player {

struct Arguments {
  enum class Kind { Play, Help, Version, Usage };
  Kind kind = Kind::Usage;
  std::string song;   // Play: the song argument as given
  std::string error;  // Usage: what is wrong
};

// "--help"/"-h", "--version"/"-V", or one song; "--" ends the options, so a song whose
// name starts with "-" follows it.
Arguments parseArguments(const std::vector<std::string>& arguments);

}  // namespace player
