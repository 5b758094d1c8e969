#include "player/installed_variant.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/machine.h"
#include "tests/support/scratch_dir.h"

namespace {

// A puls.exe that is there but is no file to read says why, as a damaged one does, and
// the player still shows every display at the high rate; it is never opened, so a FIFO
// does not hold the player up.
TEST(InstalledVariant, AnEntryThatIsNoFileSaysWhy) {
  struct Case {
    const char* name;
    void (*make)(const std::string& name);
    const char* shown;
  };
  const Case cases[] = {
      {"puls.exe", [](const std::string& n) { ASSERT_EQ(::mkfifo(n.c_str(), 0600), 0); },
       "puls.exe unusable (not a regular file): all displays"},
      {"PULS.EXE", [](const std::string& n) { std::filesystem::create_directory(n); },
       "puls.exe unusable (a directory): all displays"},
      {"puls.exe", [](const std::string& n) { std::filesystem::create_symlink("/dev/null", n); },
       "puls.exe unusable (not a regular file): all displays"},
      {"Puls.exe", [](const std::string& n) { std::filesystem::create_symlink(n, n); },
       "puls.exe unusable (too many levels of symbolic links): all displays"},
      {"puls.exe", [](const std::string& n) { std::filesystem::create_symlink("gone.exe", n); },
       "All displays (no variant installed)"},
      {"puls.exe", [](const std::string&) {}, "All displays (no variant installed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    test_support::ScratchDir dir("puls-variant");
    pc::powerOn(pc::MachineConfig{});
    c.make(c.name);
    player::InstalledVariant variant = player::readInstalledVariant();
    EXPECT_EQ(variant.description(), c.shown);
    EXPECT_EQ(variant.rate(), player::kHighRate);
    EXPECT_TRUE(variant.answers.oscilloscope && variant.answers.channelOscilloscopes &&
                variant.answers.spectrumAnalyser);
  }
}

// A puls.exe the player may not read is there as well: it says so.
TEST(InstalledVariant, AFileThatCannotBeOpenedSaysSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  test_support::ScratchDir dir("puls-variant");
  pc::powerOn(pc::MachineConfig{});
  std::ofstream("puls.exe") << "PULSVAR";
  ::chmod("puls.exe", 0);
  EXPECT_EQ(player::readInstalledVariant().description(),
            "puls.exe unusable (cannot be opened): all displays");
}

}  // namespace
