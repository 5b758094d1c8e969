// The installer's temporary file beside puls.exe: the first name that can be created new,
// whatever else holds the other names, and never left behind by an end on a signal; what
// a killed install left is removed by the next one, what another installer is writing
// never.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "installer_fixture.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_temporary.h"
#include "pc/host/terminal/terminal_mode.h"

namespace installer_test {
namespace {

using TemporaryTest = InstallerTest;

const std::string kOldPlayer(30000, 'o');

// Empties the directory of the test before the next case.
void EmptyDirectory() {
  for (const std::string& name : DirectoryNames()) {
    std::remove(name.c_str());
    ::rmdir(name.c_str());
  }
}

// Sets an entry's modification time `seconds` back (a symbolic link's own).
void Age(const std::string& name, int seconds) {
  struct timespec times[2] = {};
  times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

// The entry's inode, to tell one file from another of the same name.
ino_t Inode(const std::string& name) {
  struct stat status {};
  return ::lstat(name.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(TemporaryTest, TakenNamesOfEveryKindOnlyMoveOnToTheNextName) {
  struct Case {
    const char* what;
    void (*plant)();
  };
  const Case cases[] = {
      {"a dangling symbolic link", [] { ASSERT_EQ(::symlink("nowhere/x", "puls.$$$"), 0); }},
      {"a file in capitals", [] { WriteFile("PULS.$$$", "someone else's"); }},
      {"a directory and the next name too",
       [] {
         ASSERT_EQ(::mkdir("puls.$$$", 0755), 0);
         WriteFile("puls001.$$$", "someone else's");
       }},
      {"a link to the player", [] { ASSERT_EQ(::symlink("puls.exe", "puls.$$$"), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyDirectory();
    WritePackage();
    WriteFile("puls.exe", kOldPlayer);
    c.plant();
    const std::vector<std::string> before = DirectoryNames();
    host.type("xnnnn");
    const pc::RunResult result = Run();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFile("puls.exe"), ArchiveBytes(11040));
    // The planted names are as they were; nothing of the installer's stays.
    EXPECT_EQ(DirectoryNames(), before);
  }
}

TEST_F(TemporaryTest, WhenEveryNameIsTakenTheRunStopsWith5AndThePlayerStays) {
  WritePackage();
  WriteFile("puls.exe", kOldPlayer);
  WriteFile("puls.$$$", "");
  for (int i = 1; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "puls%03d.$$$", i);
    WriteFile(name, "");
  }
  const std::vector<std::string> before = DirectoryNames();
  host.type("xnnnn");
  const pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(ReadFile("puls.exe"), kOldPlayer);
  EXPECT_EQ(DirectoryNames(), before);
}

// A temporary file of the installer's own names that no installer holds (no lock) and that
// has not changed for an hour is what a killed install left: the next install removes it.
// One that an installer holds, one just made, a symbolic link and a directory stay.
TEST_F(TemporaryTest, LeftoversOfAKilledInstallAreRemovedAndHeldOnesStay) {
  struct Case {
    const char* what;
    const char* name;
    int age;    // seconds
    bool held;  // locked by another installer, as one writing it
    int kind;   // 0 a file, 1 a symbolic link to a file, 2 a directory
    bool removed;
  };
  const Case cases[] = {
      {"an empty leftover", "puls.$$$", 3600, false, 0, true},
      {"a leftover of the second name", "puls001.$$$", 3600, false, 0, true},
      {"a leftover of the last name", "puls999.$$$", 3600, false, 0, true},
      {"a leftover in capitals", "PULS002.$$$", 3600, false, 0, true},
      {"an old file another installer holds", "puls.$$$", 3600, true, 0, false},
      {"a file just made, not held", "puls.$$$", 0, false, 0, false},
      {"an old symbolic link", "puls.$$$", 3600, false, 1, false},
      {"an old directory", "puls.$$$", 3600, false, 2, false},
      {"another name", "pulsx.$$$", 3600, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyDirectory();
    WritePackage();
    WriteFile("puls.exe", kOldPlayer);
    int lock = -1;
    switch (c.kind) {
      case 0: WriteFile(c.name, c.removed ? "" : "someone else's"); break;
      case 1: ASSERT_EQ(::symlink("readme", c.name), 0); break;
      case 2: ASSERT_EQ(::mkdir(c.name, 0755), 0); break;
    }
    if (c.held) {
      lock = ::open(c.name, O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    }
    Age(c.name, c.age);
    const ino_t planted = Inode(c.name);
    host.type("xnnnn");
    const pc::RunResult result = Run();
    if (lock >= 0) ::close(lock);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFile("puls.exe"), ArchiveBytes(11040));
    EXPECT_EQ(Inode(c.name) == planted, !c.removed);
    if (c.removed) {
      EXPECT_FALSE(Exists(c.name));
    } else if (c.kind == 0) {
      EXPECT_EQ(ReadFile(c.name), "someone else's");
    }
    for (const std::string& name : DirectoryNames()) {
      if (name != c.name) {
        EXPECT_EQ(name.find(".$$$"), std::string::npos) << name;
      }
    }
  }
}

// A real install killed (SIGKILL) while it holds its temporary file leaves it; while that
// install still runs, the next leaves the file alone however old it is; once the killed
// install is gone (its lock with it), the next removes it.
TEST_F(TemporaryTest, AKilledInstallsFileIsRemovedByTheNextOnlyOnceItIsGone) {
  WritePackage();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    int handle = 0;
    if (pc::createTemporary("puls.$$$", handle) != pc::kDosOk) ::_exit(10);
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(11);
    for (;;) ::pause();  // an install stopped halfway, until it is killed
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  Age("puls.$$$", 3600);
  const ino_t writers = Inode("puls.$$$");

  host.type("xnnnn");
  pc::RunResult result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Inode("puls.$$$"), writers) << "the running installer's file was taken";

  ::kill(writer, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(Exists("puls.$$$"));  // what SIGKILL leaves

  host.type("xnnnn");
  result = Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadFile("puls.exe"), ArchiveBytes(11040));
  for (const std::string& name : DirectoryNames()) {
    EXPECT_EQ(name.find(".$$$"), std::string::npos) << name;
  }
}

// Two installers at once, each from the start to the end many times over, in two
// processes: both end well, puls.exe is always one whole variant, and no temporary file
// stays, although each clears the other's names of leftovers on every run.
TEST_F(TemporaryTest, TwoInstallersAtOnceNeverTakeEachOthersFile) {
  WritePackage();
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  const int rounds = 40;
  int failures = 0;
  for (int round = 0; round < rounds; ++round) {
    host.type(other == 0 ? "xnnnn" : "xyyyh");
    const pc::RunResult result = Run();
    if (!result.ended || result.exitCode != 0) ++failures;
  }
  if (other == 0) ::_exit(failures == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other installer failed";
  EXPECT_EQ(failures, 0);
  const std::string player = ReadFile("puls.exe");
  EXPECT_TRUE(player == ArchiveBytes(11040) ||
              player == ArchiveBytes(kArchiveLength).substr(234144, 254511 - 234144 + 1));
  for (const std::string& name : DirectoryNames()) {
    EXPECT_EQ(name.find(".$$$"), std::string::npos) << name;
  }
}

// In a child process with the terminal host's signal handlers: a listed temporary is gone
// once the child has ended on the signal; one renamed into place stays where it went.
TEST(TemporarySignals, AnEndOnASignalRemovesTheTemporary) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    test_support::ScratchDir directory("temporary-signal");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      pc::term::TerminalSetup setup;
      setup.inFd = -1;
      setup.outFd = -1;
      pc::term::prepareTerminal(setup);
      int handle = 0;
      if (pc::createTemporary("puls.$$$", handle) != pc::kDosOk) ::_exit(10);
      if (pc::createTemporary("kept.$$$", handle) != pc::kDosOk) ::_exit(11);
      if (pc::renameTemporary("kept.$$$", "kept.exe") != pc::kDosOk) ::_exit(12);
      if (::access("puls.$$$", F_OK) != 0) ::_exit(13);
      ::kill(::getpid(), sig);
      ::_exit(14);  // not reached: the handler ends the process on the signal
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_NE(::access("puls.$$$", F_OK), 0);
    EXPECT_EQ(::access("kept.exe", F_OK), 0);
  }
}

}  // namespace
}  // namespace installer_test
