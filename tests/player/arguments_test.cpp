/*
 * Runs player::parseArguments over a table of command lines and compares the kind, songs, output,
 * rate and separation it returns. A command line that can't be used comes back as Kind::Usage with
 * an error text, and the other kinds leave that text empty. A second test checks that control
 * characters from the command line don't reach the error text raw.
 */
#include "player/arguments.h"

#include <gtest/gtest.h>

namespace {

using player::Arguments;
using Kind = Arguments::Kind;

TEST(Arguments, OptionsSongsAndUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    std::vector<std::string> songs;
    // The defaults from here on are what the parser must return when an option isn't given, so a
    // row names a value only where it differs. A rate of 0 means that no --rate was given.
    std::string output = "";
    int rate = 0;
    int separation = 70;
  };
  using S = std::vector<std::string>;
  // The numeric rows sit at the edges: separation takes 0 and 100 but not 101 or -1, and the rate
  // takes 4000 but not 3999, and 48000 but not 49171. After "--" a word is a song even if it
  // begins with a dash, except that --render takes the next word as its file whatever it is.
  const Case cases[] = {
      {{"SPACE_~1"}, Kind::Play, S{"SPACE_~1"}},
      {{"Axel F.mod"}, Kind::Play, S{"Axel F.mod"}},
      {{"--help"}, Kind::Help, S{}},
      {{"-h"}, Kind::Help, S{}},
      {{"--version"}, Kind::Version, S{}},
      {{"-V"}, Kind::Version, S{}},
      {{"robot", "--help"}, Kind::Help, S{}},
      {{"--", "-dash.mod"}, Kind::Play, S{"-dash.mod"}},
      {{"--", "--help"}, Kind::Play, S{"--help"}},
      {{"a", "b", "c"}, Kind::Play, S{"a", "b", "c"}},
      {{"a", "--", "-b"}, Kind::Play, S{"a", "-b"}},
      {{"--separation", "0", "a"}, Kind::Play, S{"a"}, "", 0, 0},
      {{"--separation=100", "a"}, Kind::Play, S{"a"}, "", 0, 100},
      {{"a", "--separation", "35"}, Kind::Play, S{"a"}, "", 0, 35},
      {{"--render", "out.wav", "a"}, Kind::Render, S{"a"}, "out.wav"},
      {{"--render=-", "--rate", "48000", "a"}, Kind::Render, S{"a"}, "-", 48000},
      {{"--render", "o.wav", "--rate=4000", "--separation", "50", "--", "-a"},
       Kind::Render,
       S{"-a"},
       "o.wav",
       4000,
       50},
      {{"--render", "--", "a"}, Kind::Render, S{"a"}, "--"},  // a file named "--"
      {{"--separation", "101", "a"}, Kind::Usage, S{}},
      {{"--separation", "-1", "a"}, Kind::Usage, S{}},
      {{"--separation", "7x", "a"}, Kind::Usage, S{}},
      {{"--separation"}, Kind::Usage, S{}},
      {{"--rate", "44100", "a"}, Kind::Usage, S{}},  // only with --render
      {{"--render", "o.wav", "--rate", "3999", "a"}, Kind::Usage, S{}},
      {{"--render", "o.wav", "--rate", "49171", "a"}, Kind::Usage, S{}},
      {{"--render", "o.wav", "a", "b"}, Kind::Usage, S{}},
      {{"--render", "o.wav"}, Kind::Usage, S{}},
      {{"--render="}, Kind::Usage, S{}},
      {{"-dash.mod"}, Kind::Usage, S{}},
      {{"-"}, Kind::Usage, S{}},
      {{"--loop"}, Kind::Usage, S{}},
      {{}, Kind::Usage, S{}},
      {{"--"}, Kind::Usage, S{}},
      {{""}, Kind::Usage, S{}},
      {{"a", ""}, Kind::Usage, S{}},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets keep an empty argument visible in a failure message, as "[]".
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    Arguments parsed = player::parseArguments(c.arguments);
    EXPECT_EQ(parsed.kind, c.kind) << shown << " " << parsed.error;
    EXPECT_EQ(parsed.songs, c.songs) << shown;
    EXPECT_EQ(parsed.error.empty(), c.kind != Kind::Usage) << shown;
    // After a usage error the remaining fields are left unchecked, so the parser may leave them at
    // any value.
    if (c.kind == Kind::Usage) continue;
    EXPECT_EQ(parsed.output, c.output) << shown;
    EXPECT_EQ(parsed.rate, c.rate) << shown;
    EXPECT_EQ(parsed.separation, c.separation) << shown;
  }
}

// The escape character must come out as the four characters \x1b; sent raw, this argument would
// clear the terminal that prints the error.
TEST(Arguments, AnUnknownOptionIsNamedSafely) {
  Arguments parsed = player::parseArguments({"-\x1b[2J"});
  EXPECT_EQ(parsed.kind, Kind::Usage);
  EXPECT_EQ(parsed.error.find('\x1b'), std::string::npos) << parsed.error;
  EXPECT_NE(parsed.error.find("\\x1b[2J"), std::string::npos) << parsed.error;
}

}  // namespace
