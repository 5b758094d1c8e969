// The part of running a child that every host shares: the spawn, the wait, the status as
// the shell reports it, and the environment the child is given.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "pc/child_process.h"

namespace {

// Runs real children through pc::spawnAndWait and checks its two results apart: the return value,
// 0 or the errno of a failed start, and the exit code written through the reference. Shell scripts
// serve as children because they can exit, kill themselves or test their own environment and
// answer by status.
TEST(ChildProcess, ReportsTheStatusAsTheShellDoes) {
  struct Case {
    const char* script;
    int exitCode;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -TERM $$", 128 + 15},
      {"kill -KILL $$", 128 + 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    int exitCode = -1;
    ASSERT_EQ(pc::spawnAndWait({"/bin/sh", "-c", c.script}, exitCode), 0);
    EXPECT_EQ(exitCode, c.exitCode);
  }
}

TEST(ChildProcess, AProgramThatIsNotThereIsAnErrorNotAStatus) {
  int exitCode = -1;
  EXPECT_EQ(pc::spawnAndWait({"/nonexistent/program"}, exitCode), ENOENT);
  // The starting -1 is still there, so a failed start writes no status.
  EXPECT_EQ(exitCode, -1);
}

TEST(ChildProcess, TheChildGetsTheEnvironmentWithoutWhatWasLeftOutAndWithWhatWasAdded) {
  ::setenv("CHILD_PROCESS_TEST_KEPT", "kept", 1);
  ::setenv("CHILD_PROCESS_TEST_DROPPED", "dropped", 1);
  // The '=' ends the name, so a longer name that begins the same would be kept.
  pc::ChildEnvironment environment(
      [](std::string_view entry) { return entry.starts_with("CHILD_PROCESS_TEST_DROPPED="); });
  environment.add("CHILD_PROCESS_TEST_ADDED=added");
  int exitCode = -1;
  // ${NAME+set} is empty only for a variable that is unset, so one passed on with an empty value
  // would fail too.
  ASSERT_EQ(pc::spawnAndWait({"/bin/sh", "-c",
                              "test \"$CHILD_PROCESS_TEST_KEPT\" = kept && "
                              "test -z \"${CHILD_PROCESS_TEST_DROPPED+set}\" && "
                              "test \"$CHILD_PROCESS_TEST_ADDED\" = added"},
                             exitCode, environment.pointers()),
            0);
  EXPECT_EQ(exitCode, 0);
  ::unsetenv("CHILD_PROCESS_TEST_KEPT");
  ::unsetenv("CHILD_PROCESS_TEST_DROPPED");
}

}  // namespace
