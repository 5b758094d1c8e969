/*
 * Runs small programs, written as lambdas, under the headless host and checks what it reports. The
 * programs reach the machine through the shared keyboard(), timer() and dos() objects, and leave
 * their findings in captured variables that are read once run has returned. Keys and a child
 * runner are given to the host before run.
 */
#include "pc/host/headless.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/timer.h"

namespace pc {
namespace {

TEST(HeadlessHost, ScriptedKeysArriveWhileTheProgramPollsAndTheRunEndsWhenUsedUp) {
  HeadlessHost host;
  host.key('a').key(0x4800, true);
  std::vector<KeyPress> seen;
  RunResult result = host.run([&] {
    // The loop has no exit of its own: the third read finds the script used up, and the host must
    // break off the program there. That is why `ended` is false below.
    for (;;) seen.push_back(keyboard().read());
  });
  EXPECT_FALSE(result.ended);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], (KeyPress{0x4800, true}));
}

TEST(HeadlessHost, ProgramEndIsReportedWithItsCodeAndMessage) {
  HeadlessHost host;
  RunResult result = host.run([] { dos().terminate(3, "bye"); });
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.message, "bye");
}

TEST(HeadlessHost, TimerWaitsCostNoRealTime) {
  HeadlessHost host;
  uint32_t ticks = 0;
  host.run([&] {
    for (int i = 0; i < 182; ++i) timer().waitTick();
    ticks = timer().ticks();
  });
  EXPECT_EQ(ticks, 182u);
  // At the PC's roughly 18.2 ticks a second, 182 ticks come to about 9996 ms of the host's clock;
  // the bound leaves a little room for rounding.
  EXPECT_GE(host.milliseconds(), 9990u);
}

// A runner of the test's: it records what it is asked to run and answers as told.
class RecordingRunner final : public ChildRunner {
 public:
  RecordingRunner(int error, int exitCode) : error_(error), exitCode_(exitCode) {}
  int run(const std::vector<std::string>& arguments, int& exitCode) override {
    runs.push_back(arguments);
    // Written only on success, so after an error the caller's variable keeps its earlier value.
    if (error_ == 0) exitCode = exitCode_;
    return error_;
  }
  std::vector<std::vector<std::string>> runs;

 private:
  int error_, exitCode_;
};

TEST(HeadlessHost, AChildRunsThroughTheRunnerTheTestGives) {
  struct Case {
    int error, exitCode;
    int dosResult, exitCodeSeen;
  };
  const Case cases[] = {
      {0, 7, kDosOk, 7},
      {ENOENT, 0, kDosFileNotFound, -1},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    auto runner = std::make_unique<RecordingRunner>(c.error, c.exitCode);
    // Taken before the move, which leaves `runner` null. The object itself stays where it is, now
    // owned by the host.
    RecordingRunner& recorded = *runner;
    host.useChildRunner(std::move(runner));
    int result = -1, exitCode = -1;
    host.run([&] { result = dos().exec("\\COMMAND.COM", "/C PULS SONG", exitCode); });
    EXPECT_EQ(result, c.dosResult);
    EXPECT_EQ(exitCode, c.exitCodeSeen);
    ASSERT_EQ(recorded.runs.size(), 1u);
    ASSERT_EQ(recorded.runs[0].size(), 3u);
    EXPECT_EQ(recorded.runs[0][0], "/bin/sh");
    EXPECT_EQ(recorded.runs[0][1], "-c");
    // Only the end of the shell command is fixed here: the argument must survive the translation.
    EXPECT_TRUE(recorded.runs[0][2].ends_with(" SONG")) << recorded.runs[0][2];
    // The host was not asked to step aside: that is the runner's business.
    EXPECT_EQ(host.suspensions(), 0);
  }
}

TEST(HeadlessHost, ItsOwnRunnerStepsAsideForTheChild) {
  HeadlessHost host;
  int result = -1, exitCode = -1;
  host.run([&] { result = dos().exec("\\COMMAND.COM", "/C exit 5", exitCode); });
  EXPECT_EQ(result, kDosOk);
  EXPECT_EQ(exitCode, 5);
  EXPECT_EQ(host.suspensions(), 1);
}

}  // namespace
}  // namespace pc
