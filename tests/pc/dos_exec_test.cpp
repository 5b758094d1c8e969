/*
 * Tests how a DOS program launch becomes a Linux process: first the quoting of a command line as
 * plain text, then real launches through dos().exec. The launches run a shell script that leaves
 * its arguments, signal masks and open descriptors in text files, which the tests read back from
 * the current directory. The script's exit code and those files are the evidence, so old files
 * must go before a launch is repeated. The last test also watches the host and the parent's signal
 * handling around a launch.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "pc/host.h"
#include "tests/pc/dos_temp_dir.h"

namespace pc {
namespace {

// Blanks and tabs separate words and collapse to one space; a word is put in single quotes as soon
// as it holds a character outside the plain set of the last long row. A single quote cannot stand
// inside single quotes, so IT'S closes them, adds an escaped quote and reopens them: 'IT'\''S'.
// X=1 is quoted too, or the shell would take it as an assignment.
TEST(DosExec, CommandLinesAreQuotedForTheShell) {
  struct Case {
    const char* line;
    const char* quoted;
  };
  const Case cases[] = {
      {"PULS SONG", "PULS SONG"},
      {"  PULS   SONG  ", "PULS SONG"},
      {"PULS\tSONG", "PULS SONG"},
      {"PULS $(id)", "PULS '$(id)'"},
      {"PULS `id`", "PULS '`id`'"},
      {"PULS A&B", "PULS 'A&B'"},
      {"PULS IT'S", "PULS 'IT'\\''S'"},
      {"PULS A;B", "PULS 'A;B'"},
      {"PULS A|B", "PULS 'A|B'"},
      {"PULS <A >B", "PULS '<A' '>B'"},
      {"PULS *", "PULS '*'"},
      {"PULS A?", "PULS 'A?'"},
      {"PULS [AB]", "PULS '[AB]'"},
      {"PULS ~", "PULS '~'"},
      {"PULS #1", "PULS '#1'"},
      {"PULS {A,B}", "PULS '{A,B}'"},
      {"PULS !!", "PULS '!!'"},
      {"PULS 50%", "PULS '50%'"},
      {"PULS A^B", "PULS 'A^B'"},
      {"PULS @A", "PULS '@A'"},
      {"PULS \"A\"", "PULS '\"A\"'"},
      {"PULS A\\B", "PULS 'A\\B'"},
      {"X=1 PULS", "'X=1' PULS"},
      {"PULS \xC3\xA4", "PULS '\xC3\xA4'"},
      {"PULS a-b_c.d,e+f:g/h", "PULS a-b_c.d,e+f:g/h"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shellQuotedLine(c.line), c.quoted) << c.line;
}

// Records each suspend and resume and whether the child had run by then.
class RecordingHost final : public Host {
 public:
  void idle() override {}
  void present() override {}
  uint64_t milliseconds() override { return 0; }
  void waitUntil(uint64_t) override {}
  // The script creates args.txt, so the sign tells whether the child has already run: "-" before
  // it, "+" after it.
  void suspend() override { log += access("args.txt", F_OK) == 0 ? "S+" : "S-"; }
  void resume() override { log += access("args.txt", F_OK) == 0 ? "R+" : "R-"; }
  ChildRunner& childRunner() override { return runner_; }
  // The function may not return, so a call here ends the whole test run.
  [[noreturn]] void endProgram(int, std::string_view) override { std::abort(); }
  std::string log;

 private:
  SteppingAside runner_{*this};
};

bool interrupted = false;
void onInterrupt(int) { interrupted = true; }

// A recording player named PULS first in PATH: it writes its arguments one a line and
// the signals it ignores into the current directory, then sends SIGINT to the test.
class DosExecRun : public DosTempDir {
 protected:
  // The base class must go first: the script is written by relative name, and PATH is built from
  // directory_.
  void SetUp() override {
    DosTempDir::SetUp();
    // Exit code 3 tells this script from a plain success. The grep reads its own status, which
    // works because blocked and ignored signals are inherited. $$ stays the script's process id,
    // so ls lists the script's descriptors and not its own.
    writeFile("PULS",
              "#!/bin/sh\n"
              "printf '%s\\n' \"$@\" > args.txt\n"
              "grep -E 'SigBlk|SigIgn' /proc/self/status > signals.txt\n"
              "ls -l /proc/$$/fd > descriptors.txt\n"
              "[ -z \"$DOS_TEST_PARENT\" ] || kill -INT \"$DOS_TEST_PARENT\"\n"
              "exit 3\n");
    chmod("PULS", 0755);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "/usr/bin:/bin";
    // The scratch directory comes first so that this PULS wins; the old PATH stays behind it
    // because the script needs grep and ls.
    setenv("PATH", (directory_.path().string() + ":" + savedPath_).c_str(), 1);
    unsetenv("DOS_TEST_PARENT");
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    unsetenv("DOS_TEST_PARENT");
    DosTempDir::TearDown();
  }
  // A launch without arguments gives one empty string, not an empty vector, because printf still
  // writes one line.
  static std::vector<std::string> recordedArguments() {
    std::vector<std::string> lines;
    std::istringstream in(readFile("args.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string savedPath_;
};

// MARK would appear if the shell ran any part of a song name. ${IFS} would give touch its blank
// only after expansion, so the text stays one word until then.
TEST_F(DosExecRun, ASongNameIsOnlyEverAWord) {
  struct Case {
    const char* tail;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"/C PULS SONG", {"SONG"}},
      {"/c   PULS SONG", {"SONG"}},
      {"/C PULS $(touch${IFS}MARK)", {"$(touch${IFS}MARK)"}},
      {"/C PULS `touch${IFS}MARK`", {"`touch${IFS}MARK`"}},
      {"/C PULS A&touch${IFS}MARK", {"A&touch${IFS}MARK"}},
      {"/C PULS A;touch MARK", {"A;touch", "MARK"}},
      {"/C PULS IT'S'&touch${IFS}MARK", {"IT'S'&touch${IFS}MARK"}},
      {"/C PULS *", {"*"}},
      // Code page 437 letters reach the Linux program as UTF-8.
      {"/C PULS CAF\x90 \x99L", {"CAF\xC3\x89", "\xC3\x96L"}},
  };
  for (const Case& c : cases) {
    // Without this, a launch that never reached the script could pass on the arguments of the row
    // before.
    unlink("args.txt");
    int exitCode = -1;
    ASSERT_EQ(dos().exec("\\COMMAND.COM", c.tail, exitCode), kDosOk) << c.tail;
    EXPECT_EQ(exitCode, 3) << c.tail;
    EXPECT_EQ(recordedArguments(), c.arguments) << c.tail;
    EXPECT_FALSE(std::filesystem::exists("MARK")) << c.tail;
  }
}

TEST_F(DosExecRun, ExitCodesAndProgramsThatCannotStart) {
  int exitCode = -1;
  EXPECT_EQ(dos().exec("\\COMMAND.COM", "/C exit 7", exitCode), kDosOk);
  EXPECT_EQ(exitCode, 7);
  EXPECT_EQ(dos().exec("c:\\dos\\command.com", "/C exit 0", exitCode), kDosOk);
  EXPECT_EQ(exitCode, 0);

  // A failed start leaves exitCode as it was, so -1 must survive.
  for (const char* missing : {"/nonexistent/COMMAND", "no-such-program-here", ""}) {
    exitCode = -1;
    EXPECT_EQ(dos().exec(missing, "/C PULS SONG", exitCode), kDosFileNotFound) << missing;
    EXPECT_EQ(exitCode, -1);
  }
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero byte inside the text; a plain literal would end there and the
  // check would see only "/C PULS A".
  EXPECT_EQ(dos().exec("\\COMMAND.COM", "/C PULS A\0B"sv, exitCode), kDosInvalidParameter);
  EXPECT_EQ(dos().exec("PULS\0X"sv, "/C PULS SONG", exitCode), kDosInvalidParameter);
  writeFile("NOTEXEC", "#!/bin/sh\n");
  EXPECT_EQ(dos().exec("./NOTEXEC", "/C PULS SONG", exitCode), kDosAccessDenied);
  EXPECT_FALSE(std::filesystem::exists("args.txt"));
}

// A program other than COMMAND.COM gets a "/C" tail as two arguments, the switch and the whole
// quoted line. A tail without the switch is split into words.
TEST_F(DosExecRun, AnotherInterpreterGetsSlashCAndTheQuotedLine) {
  int exitCode = -1;
  const std::string program = (directory_.path() / "PULS").string();
  ASSERT_EQ(dos().exec(program, "/C PULS $(id)", exitCode), kDosOk);
  EXPECT_EQ(exitCode, 3);
  EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"/C", "PULS '$(id)'"}));
  ASSERT_EQ(dos().exec("PULS", "ONE  TWO", exitCode), kDosOk);  // found through PATH
  EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"ONE", "TWO"}));
}

TEST_F(DosExecRun, TheChildOwnsInterruptsAndTheHostStepsAside) {
  struct sigaction handler {
  }, previous{};
  handler.sa_handler = onInterrupt;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGINT, &handler, &previous);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGQUIT);
  // A blocked signal passes through fork and exec, so SIGQUIT would show in the child's mask if
  // the launch did not unblock it.
  sigprocmask(SIG_BLOCK, &blocked, &before);
  setenv("DOS_TEST_PARENT", std::to_string(getpid()).c_str(), 1);
  writeFile("OPEN.DAT", "x");
  int handle = -1;
  ASSERT_EQ(dos().open("OPEN.DAT", kOpenRead, handle), kDosOk);
  RecordingHost recorder;
  setHost(&recorder);
  interrupted = false;

  int exitCode = -1;
  const int error = dos().exec("\\COMMAND.COM", "/C PULS SONG", exitCode);
  // The recorder is a local object, so it is detached before any check; the signal state is put
  // back at the same point.
  setHost(nullptr);
  struct sigaction after {};
  // One call does both jobs: it reads the handler that exec left in place and reinstalls the one
  // from before the test.
  sigaction(SIGINT, &previous, &after);
  sigprocmask(SIG_SETMASK, &before, nullptr);

  EXPECT_EQ(error, kDosOk);
  EXPECT_EQ(exitCode, 3);
  EXPECT_EQ(recorder.log, "S-R+");           // stepped aside before, back after
  EXPECT_FALSE(interrupted);                 // the parent ignored SIGINT meanwhile
  EXPECT_EQ(after.sa_handler, onInterrupt);  // and has its own handler back
  // The child ran in the current directory with SIGINT and SIGQUIT neither ignored nor
  // blocked.
  std::istringstream signals(readFile("signals.txt"));
  int masks = 0;
  for (std::string field, value; signals >> field >> value; ++masks) {
    // Signal n is bit n - 1 of the mask: SIGINT (2) and SIGQUIT (3) give 0x2 and 0x4, so the value
    // is tested against 0x6.
    const unsigned long long mask = std::stoull(value, nullptr, 16);
    EXPECT_EQ(mask & ((1ull << (SIGINT - 1)) | (1ull << (SIGQUIT - 1))), 0u) << field;
  }
  // Proves that both lines were read; with an empty file the loop would check nothing and pass.
  EXPECT_EQ(masks, 2);
  // Files open in the DOS layer stay with the parent.
  const std::string descriptors = readFile("descriptors.txt");
  EXPECT_NE(descriptors, "");
  EXPECT_EQ(descriptors.find("OPEN.DAT"), std::string::npos) << descriptors;
}

}  // namespace
}  // namespace pc
