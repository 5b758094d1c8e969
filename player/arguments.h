#pragma once
// The player's command line: songs to play in turn, or one song to render to a file, or
// an option that answers and ends.

#include <string>
#include <vector>

namespace player {

struct Arguments {
  enum class Kind { Play, Render, Help, Version, Usage };
  Kind kind = Kind::Usage;
  std::vector<std::string> songs;  // Play: one or more as given; Render: one
  std::string output;              // Render: the WAV file, "-" for standard output
  int rate = 0;                    // Render: frames a second, 0 for the variant's
  int separation = 70;             // stereo separation, percent
  std::string error;               // Usage: what is wrong
};

// "--help"/"-h", "--version"/"-V", "--separation PERCENT" (0-100), "--render OUT"
// with "--rate HZ", then the songs; an option's value may also follow "=". "--" ends
// the options, so a song whose name starts with "-" follows it.
Arguments parseArguments(const std::vector<std::string>& arguments);

}  // namespace player
