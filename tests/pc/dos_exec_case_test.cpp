// The command interpreter finds a program in PATH without regard to case, as DOS does:
// "PULS" runs an installed "puls".
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/pc/dos_temp_dir.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

class DosExecCase : public DosTempDir {
 protected:
  void SetUp() override {
    DosTempDir::SetUp();
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "/usr/bin:/bin";
    for (const char* dir : {"first", "second", "songs"}) fs::create_directory(dir);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    DosTempDir::TearDown();
  }
  // A program that writes its own name and then its arguments into ran.txt.
  static void program(const std::string& path, const std::string& tag, mode_t mode = 0755) {
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' " + tag + " \"$@\" > ran.txt\n");
    ::chmod(path.c_str(), mode);
  }
  // PATH is the given directories of the scratch directory, then the system's.
  void searchPath(const std::vector<std::string>& dirs) {
    std::string path;
    for (const std::string& dir : dirs) {
      path += (dir.empty() || dir == "." ? dir : (directory_.path() / dir).string()) + ":";
    }
    setenv("PATH", (path + savedPath_).c_str(), 1);
  }
  std::string ran() {
    std::string text = readFile("ran.txt");
    fs::remove("ran.txt");
    return text;
  }
  std::string savedPath_;
};

TEST_F(DosExecCase, AProgramNameMatchesInAnyCase) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, mode_t>> programs;  // path and mode
    std::vector<std::string> path;
    const char* line;
    int exitCode;
    const char* ran;  // the tag and arguments, or "" when nothing of ours ran
  };
  // clang-format off
  const Case cases[] = {
      {"lower case installed", {{"first/puls", 0755}}, {"first"}, "/C PULS SONG", 0, "puls\nSONG\n"},
      {"mixed case", {{"second/Puls", 0755}}, {"first", "second"}, "/C pULs A B", 0, "Puls\nA\nB\n"},
      {"the spelling as given wins, wherever it is",
       {{"first/puls", 0755}, {"second/PULS", 0755}}, {"first", "second"}, "/C PULS X", 0, "PULS\nX\n"},
      {"the first directory with a match",
       {{"first/pulS", 0755}, {"second/Puls", 0755}}, {"first", "second"}, "/C PULS", 0, "pulS\n"},
      {"a file that cannot run is passed over",
       {{"first/puls", 0644}, {"second/PuLs", 0755}}, {"first", "second"}, "/C PULS", 0, "PuLs\n"},
      {"a directory of that name is passed over",
       {{"second/Puls", 0755}}, {"first", "second"}, "/C PULS", 0, "Puls\n"},
      {"never the current directory, even when PATH names it",
       {{"songs/puls", 0755}}, {".", "", "first"}, "/C PULS", 127, ""},
      {"a name with a slash stays as given", {{"first/puls", 0755}}, {"first"}, "/C first/PULS", 127, ""},
      {"nothing matches: the shell says so", {}, {"first"}, "/C NOSUCHPROGRAMHERE", 127, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (const char* dir : {"first", "second", "songs"}) {
      for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    }
    if (std::string(c.what).find("directory of that name") != std::string::npos) {
      fs::create_directory("first/PULS");
    }
    for (const auto& [path, mode] : c.programs) program(path, fs::path(path).filename(), mode);
    searchPath(c.path);
    // Run from songs/, where a stray "puls" must not be taken for the program.
    fs::current_path("songs");
    int exitCode = -1;
    EXPECT_EQ(dos().exec("\\COMMAND.COM", c.line, exitCode), kDosOk) << c.what;
    EXPECT_EQ(exitCode, c.exitCode) << c.what;
    EXPECT_EQ(ran(), c.ran) << c.what;
    fs::current_path("..");
  }
}

TEST_F(DosExecCase, ADirectlyRunProgramAndAFoundPathWithBlanks) {
  fs::create_directory("with blank");
  program("with blank/puls", "blank");
  searchPath({"with blank"});
  int exitCode = -1;
  ASSERT_EQ(dos().exec("\\COMMAND.COM", "/C PULS 'A B'", exitCode), kDosOk);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(ran(), "blank\n'A\nB'\n");  // the directory is one word, the song's words stay
  ASSERT_EQ(dos().exec("PULS", "ONE TWO", exitCode), kDosOk);
  EXPECT_EQ(ran(), "blank\nONE\nTWO\n");
}

}  // namespace
}  // namespace pc
