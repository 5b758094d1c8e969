// Whether Ctrl-Z can stop the program's process group, in real process trees: each case
// starts as the leader of a session of its own and builds its tree from there.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "pc/host/terminal/process_group.h"

namespace pc::term {
namespace {

void report(int fd, bool value) {
  const char byte = value ? '1' : '0';
  [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
}

// Runs `scenario` in a new session's leader; what it reports ('0', '1'), or 0.
char inNewSession(const std::function<void(int)>& scenario) {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  const pid_t leader = ::fork();
  if (leader == 0) {
    ::close(fds[0]);
    ::setsid();
    scenario(fds[1]);
    while (::wait(nullptr) > 0) {
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  char byte = 0;
  pollfd p{fds[0], POLLIN, 0};
  if (::poll(&p, 1, 5000) > 0 && ::read(fds[0], &byte, 1) != 1) byte = 0;
  ::close(fds[0]);
  ::waitpid(leader, nullptr, 0);
  return byte;
}

// Runs `then` in a child of this process, in a group of its own when `ownGroup`.
void inChild(bool ownGroup, const std::function<void()>& then) {
  const pid_t child = ::fork();
  if (child != 0) return;
  if (ownGroup) ::setpgid(0, 0);
  then();
  while (::wait(nullptr) > 0) {
  }
  ::_exit(0);
}

TEST(ProcessGroup, CanStopOnlyWithAJobControlParentAbove) {
  const struct {
    const char* what;
    std::function<void(int)> scenario;
    char expected;
  } cases[] = {
      {"the session leader", [](int out) { report(out, processGroupCanStop()); }, '0'},
      {"a child in the leader's group (sh -c)",
       [](int out) { inChild(false, [out] { report(out, processGroupCanStop()); }); }, '0'},
      {"a job of the leader (a shell's job)",
       [](int out) { inChild(true, [out] { report(out, processGroupCanStop()); }); }, '1'},
      {"a member two levels down in a job (a script's command)",
       [](int out) {
         inChild(true, [out] { inChild(false, [out] { report(out, processGroupCanStop()); }); });
       },
       '1'},
      {"a job whose leader has gone (reparented out of the session)",
       [](int out) {
         inChild(true, [out] {
           const pid_t parent = ::getpid();
           if (::fork() == 0) {
             while (::getppid() == parent) ::usleep(1000);
             report(out, processGroupCanStop());
             ::_exit(0);
           }
           ::_exit(0);
         });
       },
       '0'},
  };
  for (const auto& c : cases) EXPECT_EQ(inNewSession(c.scenario), c.expected) << c.what;
}

TEST(ProcessGroup, ParentReadEvenThroughAnOddName) {
  EXPECT_EQ(parentOf(::getpid()), ::getppid());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::prctl(PR_SET_NAME, "a) b (c) 9 9");
    report(fds[1], true);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(fds[0], &byte, 1), 1);
  EXPECT_EQ(parentOf(child), ::getpid());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(parentOf(child), -1);  // gone
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace pc::term
