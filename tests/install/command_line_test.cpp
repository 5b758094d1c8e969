// The start-up's own options and where it looks for the window module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/host/boot/command_line.h"
#include "pc/host/boot/window_module.h"

namespace {

using pc::boot::Request;

// An empty `problem` demands that no reason is reported at all; any other text only has to occur
// somewhere in the reason, so the wording around it is free.
struct Case {
  std::vector<const char*> arguments;  // after the program's name
  Request want;
  std::string directory;
  std::string problem;  // a part of the usage error's reason
};

// The first argument that settles the request ends the reading: "-h -x" is Help although -x is
// unknown, while "-x --help" is Usage. A directory read before that point stays in the result, as
// in "songs --version".
TEST(CommandLine, ArgumentsReadInOrder) {
  const Case cases[] = {
      {{}, Request::Run, "", ""},
      {{"songs"}, Request::Run, "songs", ""},
      {{"-h"}, Request::Help, "", ""},
      {{"--help"}, Request::Help, "", ""},
      {{"-V"}, Request::Version, "", ""},
      {{"--version"}, Request::Version, "", ""},
      {{"songs", "--version"}, Request::Version, "songs", ""},
      {{"--version", "--help"}, Request::Version, "", ""},
      {{"-h", "-x"}, Request::Help, "", ""},
      {{"-x", "--help"}, Request::Usage, "", "unknown option '-x'"},
      {{"--HELP"}, Request::Usage, "", "unknown option '--HELP'"},
      {{"--help=x"}, Request::Usage, "", "unknown option '--help=x'"},
      {{"-hV"}, Request::Usage, "", "unknown option '-hV'"},
      {{"-"}, Request::Usage, "", "unknown option '-'"},
      {{"a", "b"}, Request::Usage, "a", "'b' is a second"},
      {{""}, Request::Usage, "", "empty directory name"},
      // After "--" every argument is a directory, even one that starts with -.
      {{"--", "--help"}, Request::Run, "--help", ""},
      {{"--", "-x", "--"}, Request::Usage, "-x", "'--' is a second"},
      {{"~/mods"}, Request::Run, "~/mods", ""},
  };
  for (const Case& c : cases) {
    // The vector has no null pointer behind the last argument, so the reader has to stop by the
    // count.
    std::vector<const char*> argv{"songpick"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // Quotes around each argument keep an empty one visible in a failure message.
    std::string shown;
    for (const char* a : c.arguments) shown += std::string(" '") + a + "'";
    pc::boot::CommandLine line =
        pc::boot::readCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.request, c.want) << shown;
    EXPECT_EQ(line.directory, c.directory) << shown;
    if (c.problem.empty()) {
      EXPECT_EQ(line.problem, "") << shown;
    } else {
      EXPECT_NE(line.problem.find(c.problem), std::string::npos) << shown << ": " << line.problem;
    }
  }
  // With a count of 0 there is not even a program name to skip, and the null pointer must not be
  // followed.
  EXPECT_EQ(pc::boot::readCommandLine(0, nullptr).request, Request::Run);
}

TEST(CommandLine, HelpHasTheProgramsPartThenDisplayAndOptions) {
  const pc::ProgramInfo info{"SONGPICK", true, "songpick", "About the menu.\n"};
  std::string help = pc::boot::helpText(info);
  // rfind with position 0 can match only at the start, so this pins the opening of the help text,
  // blank lines included.
  EXPECT_EQ(help.rfind("Usage: songpick [-h | -V] [DIRECTORY]\n\nAbout the menu.\n\n", 0), 0u)
      << help;
  size_t display = help.find("PC_DISPLAY");
  size_t options = help.find("-V, --version  show the version");
  ASSERT_NE(display, std::string::npos) << help;
  ASSERT_NE(options, std::string::npos) << help;
  EXPECT_LT(display, options);
  // The line break, indent and closing space tie each match to a setting's own entry; a bare
  // "window" could also turn up in running text.
  for (const char* setting : {"auto", "window", "colour", "mono", "vga-text"}) {
    EXPECT_NE(help.find("\n  " + std::string(setting) + " "), std::string::npos) << setting;
  }
  EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLine, VersionIsThePackages) {
  const pc::ProgramInfo info{"PULSINST", false, "pulsinst", nullptr};
  EXPECT_EQ(pc::boot::versionText(info), "pulsinst " TEST_PACKAGE_VERSION "\n");
  // A program that names no command is called by its name.
  const pc::ProgramInfo bare{"probe", true};
  EXPECT_EQ(pc::boot::versionText(bare), "probe " TEST_PACKAGE_VERSION "\n");
  EXPECT_EQ(pc::boot::helpText(bare).rfind("Usage: probe ", 0), 0u);
}

TEST(WindowModule, BesideTheProgramThenInTheLibraryDirectory) {
  std::vector<std::string> candidates = pc::boot::windowModuleCandidates("/opt/pack/bin/");
  // Asserted rather than expected, because both entries are indexed below.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], "/opt/pack/bin/libpc_window.so");
  // Only the two ends of the path are pinned; what stands between lib/ and /songpick/ is left
  // open.
  EXPECT_EQ(candidates[1].rfind("/opt/pack/bin/../lib/", 0), 0u) << candidates[1];
  EXPECT_TRUE(candidates[1].ends_with("/songpick/libpc_window.so")) << candidates[1];
}

}  // namespace
