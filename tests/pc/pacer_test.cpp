// The hosts' one pacing object: a change is presented once the program has stopped
// drawing or the settle time is up; a program that keeps polling with nothing happening
// is blocked after the quiet polls; one that watches the clock is woken sooner.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/host/pacer.h"

namespace {

using pc::Pacer;
using pc::Pacing;

TEST(Pacer, PresentsOnceTheProgramHasStoppedDrawingOrTheSettleTimeIsUp) {
  struct Poll {
    bool changed;
    int drawn;  // how much the program has drawn so far
    uint64_t ms;
    bool present;
  };
  struct Case {
    const char* name;
    std::vector<Poll> polls;
  } cases[] = {
      {"nothing changed", {{false, 0, 0, false}, {false, 0, 1, false}}},
      {"drawn, then a poll with nothing more: presented",
       {{true, 5, 0, false}, {true, 5, 1, true}}},
      {"still drawing: waits",
       {{true, 5, 0, false}, {true, 9, 1, false}, {true, 12, 2, false}, {true, 12, 3, true}}},
      {"drawing without end: presented at the settle time",
       {{true, 1, 0, false},
        {true, 2, 3, false},
        {true, 3, Pacing::kSettleMs - 1, false},
        {true, 4, Pacing::kSettleMs, true}}},
      {"the change went away: starts anew",
       {{true, 1, 0, false},
        {false, 0, 1, false},
        {true, 7, 20, false},
        {true, 8, 21, false},
        {true, 8, 22, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pacer<int> pacer;
    for (const Poll& poll : c.polls) {
      SCOPED_TRACE(poll.ms);
      EXPECT_EQ(pacer.presentDue(poll.changed, poll.drawn, poll.ms), poll.present);
    }
  }
}

TEST(Pacer, AfterAPresentTheNextChangeSettlesAnew) {
  Pacer<int> pacer;
  EXPECT_FALSE(pacer.presentDue(true, 1, 0));
  EXPECT_TRUE(pacer.presentDue(true, 2, Pacing::kSettleMs));
  pacer.presented();
  EXPECT_FALSE(pacer.presentDue(true, 3, Pacing::kSettleMs + 1));
  EXPECT_TRUE(pacer.presentDue(true, 3, Pacing::kSettleMs + 2));
}

TEST(Pacer, TheTerminalsSettleIsLonger) {
  Pacer<int> pacer(Pacing::kTerminalSettleMs, Pacing::kTerminalQuietPolls);
  EXPECT_FALSE(pacer.presentDue(true, 1, 0));
  EXPECT_FALSE(pacer.presentDue(true, 2, Pacing::kSettleMs));
  EXPECT_TRUE(pacer.presentDue(true, 3, Pacing::kTerminalSettleMs));
}

TEST(Pacer, BlocksAfterTheQuietPollsAndAgainAfterEachActivePoll) {
  for (int quiet : {Pacing::kQuietPolls, Pacing::kTerminalQuietPolls}) {
    SCOPED_TRACE(quiet);
    Pacer<int> pacer(Pacing::kSettleMs, quiet);
    for (int i = 1; i < quiet; ++i) EXPECT_FALSE(pacer.blockNow(false)) << i;
    EXPECT_TRUE(pacer.blockNow(false));
    EXPECT_TRUE(pacer.blockNow(false));  // still waiting: blocks at every poll
    EXPECT_FALSE(pacer.blockNow(true));
    for (int i = 1; i < quiet; ++i) EXPECT_FALSE(pacer.blockNow(false)) << i;
    EXPECT_TRUE(pacer.blockNow(false));
  }
}

TEST(Pacer, AProgramWatchingTheClockIsWokenSooner) {
  Pacer<int> pacer;
  EXPECT_EQ(pacer.blockMs(-1), -1);
  EXPECT_EQ(pacer.blockMs(100), 100);
  pacer.clockRead();
  EXPECT_TRUE(pacer.clockWatched());
  EXPECT_EQ(pacer.blockMs(-1), Pacing::kClockWaitMs);
  // It watches anew after the block.
  EXPECT_FALSE(pacer.clockWatched());
  EXPECT_EQ(pacer.blockMs(100), 100);
  pacer.clockRead();
  pacer.clockForgotten();
  EXPECT_EQ(pacer.blockMs(100), 100);
}

}  // namespace
