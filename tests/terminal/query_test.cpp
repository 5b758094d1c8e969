// The questions asked of a real (pseudo-)terminal: answers read, keys typed meanwhile
// kept in order, a terminal that does not answer given up on in time.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "pc/host/terminal/terminal_query.h"

namespace pc::term {
namespace {

struct Pty {
  int master = -1, slave = -1;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    close(slave);
    close(master);
  }
  // What the program wrote, read within `ms`.
  std::string read(int ms) {
    std::string got;
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0) {
      char buffer[512];
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
      if (got.ends_with("\x1b[c")) break;
    }
    return got;
  }
};

TEST(TerminalQuery, ReadsTheAnswersAndKeepsTheKeys) {
  Pty pty;
  termios before{};
  tcgetattr(pty.slave, &before);
  std::string asked;
  std::thread terminal([&] {
    asked = pty.read(2000);
    // A key typed just before the answers, answers in order, DA last.
    std::string answer = std::string("x") + "\x1b[?1;0;256S\x1b[?2;0;800;500S\x1b[6;20;10t" +
                         "\x1b[4;500;800t\x1b[?1016;2$y\x1b[?63;1;4c";
    [[maybe_unused]] ssize_t n = ::write(pty.master, answer.data(), answer.size());
  });
  QueryResult r = askTerminal(pty.slave, pty.slave, 2000);
  terminal.join();
  EXPECT_EQ(asked, pictureQuestions());
  EXPECT_TRUE(r.answered);
  ASSERT_TRUE(r.pictures);
  EXPECT_EQ(r.pictures->protocol, PictureAbilities::Protocol::Sixel);
  EXPECT_EQ(r.pictures->colourRegisters, 256);
  EXPECT_EQ(r.pictures->cellWidth, 10);
  EXPECT_EQ(r.pictures->areaWidth, 800);
  EXPECT_TRUE(r.pictures->pixelMouse);
  ASSERT_EQ(r.typed.size(), 1u);
  EXPECT_EQ(r.typed[0].key.code, 'x');
  // The cursor is put back and its line cleaned; the terminal's mode is as it was.
  EXPECT_EQ(pty.read(200),
            "\x1b"
            "8\x1b[K");
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(TerminalQuery, GivesUpOnASilentTerminal) {
  Pty pty;
  auto start = std::chrono::steady_clock::now();
  QueryResult r = askTerminal(pty.slave, pty.slave, 150);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.answered);
  EXPECT_FALSE(r.pictures);
  EXPECT_GE(took, std::chrono::milliseconds(150));
  EXPECT_LT(took, std::chrono::milliseconds(1500));
}

TEST(TerminalQuery, AsksNothingOfAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  QueryResult r = askTerminal(fds[0], fds[1], 100);
  EXPECT_FALSE(r.answered);
  close(fds[1]);
  char byte;
  EXPECT_EQ(::read(fds[0], &byte, 1), 0);  // nothing was written
  close(fds[0]);
}

}  // namespace
}  // namespace pc::term
