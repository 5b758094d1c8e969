// The installer's temporary file beside puls.exe: the first name that can be created new,
// whatever else holds the other names, and never left behind by an end on a signal.

#include <signal.h>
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
    for (const std::string& name : DirectoryNames()) {
      std::remove(name.c_str());
      ::rmdir(name.c_str());
    }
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
