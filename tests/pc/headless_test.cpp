/*
 * Runs small programs under HeadlessHost and checks how run() comes back: with the scripted keys
 * used up, with the program terminated, or with the body finished.
 */
#include "pc/host/headless.h"

#include <gtest/gtest.h>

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
    // The loop has no exit of its own; the host ends it when a read finds no scripted key left.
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
  // At about 18.2 ticks a second, 182 ticks take some 9,996 ms.
  EXPECT_GE(host.milliseconds(), 9990u);
}

}  // namespace
}  // namespace pc
