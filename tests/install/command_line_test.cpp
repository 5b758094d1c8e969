// The start-up's own options and where it looks for the window module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/host/boot/command_line.h"
#include "pc/host/boot/window_module.h"

namespace {

using pc::boot::Request;

struct Case {
  std::vector<const char*> arguments;  // after the program's name
  Request want;
};

TEST(CommandLine, FirstOptionUpToDoubleDashCounts) {
  const Case cases[] = {
      {{}, Request::Run},
      {{"--help"}, Request::Help},
      {{"--version"}, Request::Version},
      {{"songs", "--version"}, Request::Version},
      {{"--version", "--help"}, Request::Version},
      {{"--help", "--version"}, Request::Help},
      {{"--", "--help"}, Request::Run},
      {{"-h"}, Request::Run},
      {{"--HELP"}, Request::Run},
      {{"--help=x"}, Request::Run},
      {{""}, Request::Run},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"songpick"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string shown;
    for (const char* a : c.arguments) shown += std::string(" '") + a + "'";
    EXPECT_EQ(pc::boot::readCommandLine(static_cast<int>(argv.size()), argv.data()), c.want)
        << shown;
  }
  EXPECT_EQ(pc::boot::readCommandLine(0, nullptr), Request::Run);
}

TEST(CommandLine, HelpHasTheProgramsPartThenDisplayAndOptions) {
  const pc::ProgramInfo info{"SONGPICK", true, "songpick", "About the menu.\n"};
  std::string help = pc::boot::helpText(info);
  EXPECT_EQ(help.rfind("Usage: songpick [--help | --version]\n\nAbout the menu.\n\n", 0), 0u)
      << help;
  size_t display = help.find("PC_DISPLAY");
  size_t options = help.find("--version  show the version");
  ASSERT_NE(display, std::string::npos) << help;
  ASSERT_NE(options, std::string::npos) << help;
  EXPECT_LT(display, options);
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
  std::vector<std::string> want{"/opt/pack/bin/libpc_window.so",
                                "/opt/pack/bin/../lib/songpick/libpc_window.so"};
  EXPECT_EQ(pc::boot::windowModuleCandidates("/opt/pack/bin/"), want);
}

}  // namespace
