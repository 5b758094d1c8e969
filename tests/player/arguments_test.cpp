/*
 * Feeds argument lists to parseArguments and checks the kind, the song and whether an error text
 * is set. A table covers the accepted and refused forms, and a separate test covers how an unknown
 * option is quoted.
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
    std::string song;
  };
  // A help option counts even after a song name, but after "--" the next argument is a song
  // whatever it starts with. An empty name is a usage error, as are no name and two names.
  const Case cases[] = {
      {{"SPACE_~1"}, Kind::Play, "SPACE_~1"},
      {{"Axel F.mod"}, Kind::Play, "Axel F.mod"},
      {{"--help"}, Kind::Help, ""},
      {{"-h"}, Kind::Help, ""},
      {{"--version"}, Kind::Version, ""},
      {{"-V"}, Kind::Version, ""},
      {{"robot", "--help"}, Kind::Help, ""},
      {{"--", "-dash.mod"}, Kind::Play, "-dash.mod"},
      {{"--", "--help"}, Kind::Play, "--help"},
      {{"-dash.mod"}, Kind::Usage, ""},
      {{"-"}, Kind::Usage, ""},
      {{"--loop"}, Kind::Usage, ""},
      {{}, Kind::Usage, ""},
      {{"--"}, Kind::Usage, ""},
      {{"a", "b"}, Kind::Usage, ""},
      {{""}, Kind::Usage, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    Arguments parsed = player::parseArguments(c.arguments);
    EXPECT_EQ(parsed.kind, c.kind) << shown;
    EXPECT_EQ(parsed.song, c.song) << shown;
    EXPECT_EQ(parsed.error.empty(), c.kind != Kind::Usage) << shown;
  }
}

TEST(Arguments, AnUnknownOptionIsNamedSafely) {
  Arguments parsed = player::parseArguments({"-\x1b[2J"});
  EXPECT_EQ(parsed.kind, Kind::Usage);
  // The ESC byte must come back as the four characters \x1b, so that printing the message sends no
  // control sequence to the terminal.
  EXPECT_EQ(parsed.error.find('\x1b'), std::string::npos) << parsed.error;
  EXPECT_NE(parsed.error.find("\\x1b[2J"), std::string::npos) << parsed.error;
}

}  // namespace
