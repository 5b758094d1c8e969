// The directory's table kept between actions: every change of the directory's entries is
// seen by the next action, and so is a change of the current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "pc/dos/dos_directory.h"
#include "tests/pc/dos_temp_dir.h"

namespace pc {
namespace {

using DosDirectory = DosTempDir;

std::set<std::string> listed(const char* pattern) {
  std::set<std::string> names;
  FindData record;
  for (int error = dos().findFirst(pattern, 0, record); error == kDosOk;
       error = dos().findNext(record)) {
    names.insert(reinterpret_cast<const char*>(record.bytes + 30));
  }
  return names;
}

std::string opened(const std::string& dosName) {
  int handle = -1;
  if (dos().open(dosName, kOpenRead, handle) != kDosOk) return "(none)";
  char buffer[64];
  uint16_t done = 0;
  dos().read(handle, buffer, sizeof buffer, done);
  dos().close(handle);
  return std::string(buffer, done);
}

// Lets the directory's last change age past the point where a table read now is kept.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

TEST_F(DosDirectory, EachChangeBetweenTwoActionsIsSeen) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::set<std::string> after;
    const char* dosName;  // opened after the change
    const char* contents;
  };
  // clang-format off
  const Case cases[] = {
      {"added", [] { writeFile("new song.mod", "new"); },
       {"SPACE_~1.MOD", "SPACE_~2.MOD", "NEWSON~1.MOD"}, "NEWSON~1.MOD", "new"},
      {"added before in byte order, the others renumbered",
       [] { writeFile("Space_Dance.mod", "first"); },
       {"SPACE_~1.MOD", "SPACE_~2.MOD", "SPACE_~3.MOD"}, "SPACE_~1.MOD", "first"},
      {"removed", [] { std::filesystem::remove("space_debris.mod"); }, {"SPACE_~1.MOD"},
       "SPACE_~2.MOD", "(none)"},
      {"renamed", [] { std::filesystem::rename("space_debris.mod", "space_oddity.mod"); },
       {"SPACE_~1.MOD", "SPACE_~2.MOD"}, "SPACE_~2.MOD", "oddity"},
      {"written to, entries unchanged", [] { writeFile("space_debris.mod", "longer now"); },
       {"SPACE_~1.MOD", "SPACE_~2.MOD"}, "SPACE_~2.MOD", "longer now"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDir directory("dos-change");
    writeFile("space_debris.mod", std::string(c.what) == "renamed" ? "oddity" : "debris");
    writeFile("space_dance.mod", "dance");
    settle();
    EXPECT_EQ(listed("*.MOD"), (std::set<std::string>{"SPACE_~1.MOD", "SPACE_~2.MOD"}));
    EXPECT_EQ(opened("SPACE_~2.MOD"), std::string(c.what) == "renamed" ? "oddity" : "debris");
    EXPECT_TRUE(dosTableKept());  // the second action found the table of the first
    c.change();
    EXPECT_EQ(opened(c.dosName), c.contents);
    EXPECT_EQ(listed("*.MOD"), c.after);
  }
}

TEST_F(DosDirectory, AnotherCurrentDirectoryIsReadAfresh) {
  writeFile("song one.mod", "one");
  const std::filesystem::path first = std::filesystem::current_path();
  test_support::ScratchDir other("dos-other", false);
  writeFile((other.path() / "song two.mod").string(), "two");
  settle();
  EXPECT_EQ(listed("*.MOD"), std::set<std::string>{"SONGON~1.MOD"});
  std::filesystem::current_path(other.path());
  EXPECT_EQ(opened("SONGTW~1.MOD"), "two");
  EXPECT_EQ(opened("SONGON~1.MOD"), "(none)");
  std::filesystem::current_path(first);
  EXPECT_EQ(opened("SONGON~1.MOD"), "one");
}

// A table read while the directory has just changed is used for that action only.
TEST_F(DosDirectory, ATableOfAJustChangedDirectoryIsNotKept) {
  writeFile("space_debris.mod", "debris");
  EXPECT_EQ(opened("SPACE_~1.MOD"), "debris");
  EXPECT_FALSE(dosTableKept());
  settle();
  EXPECT_EQ(opened("SPACE_~1.MOD"), "debris");
  EXPECT_TRUE(dosTableKept());
}

}  // namespace
}  // namespace pc
