// The window's end of attaching, against fake children over socket pairs: who is
// accepted, what a hostile child's messages do to the offer, how much one service()
// takes, and the ways an attachment ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "pc/host/attach/attach_protocol.h"
#include "pc/host/attach/attachment.h"
#include "pc/host/attach/peer_check.h"
#include "pc/host/attach/screen_offer.h"

namespace {

using pc::attach::Message;
using pc::attach::MessageType;
using pc::attach::PeerFacts;
using pc::attach::PeerRules;
using pc::window::ScreenOffer;

// A pseudo-terminal for the children to take as their controlling terminal.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master_);
    unlockpt(master_);
    path_ = ptsname(master_);
    struct stat s {};
    stat(path_.c_str(), &s);
    device_ = s.st_rdev;
  }
  ~Terminal() { close(master_); }
  int master() const { return master_; }
  const std::string& path() const { return path_; }
  unsigned long long device() const { return device_; }

 private:
  int master_ = -1;
  std::string path_;
  unsigned long long device_ = 0;
};

// A child process; what it does is `body`, its exit code what it returns.
class FakeChild {
 public:
  explicit FakeChild(const std::function<int()>& body) {
    pid_ = fork();
    if (pid_ == 0) _exit(body());
  }
  ~FakeChild() { wait(); }
  // True once it has ended (its code then in wait()).
  bool ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return true;
  }
  int wait() {
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
    }
    return code_;
  }

 private:
  pid_t pid_ = -1;
  int code_ = -1;
};

// In a child: its own session on `terminal`, as a program run on the pseudo-terminal is.
void takeTerminal(const std::string& terminal) {
  setsid();
  int fd = open(terminal.c_str(), O_RDWR);
  if (fd >= 0) close(fd);  // the session keeps it as its controlling terminal
}

// In a child: says hello on `meeting` and gives the answer's type (0: none came) and
// its own end of the channel; the shared screen's memory in `memory` when asked for.
int hello(int meeting, int& channel, int* keepMemory = nullptr) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return 0;
  channel = ends[0];
  pc::attach::sendMessage(meeting, Message{MessageType::Hello}, ends[1]);
  close(ends[1]);
  pollfd fd{channel, POLLIN, 0};
  if (poll(&fd, 1, 5000) != 1) return 0;
  Message answer{};
  int memory = -1;
  if (pc::attach::receiveMessage(channel, answer, &memory) != 0) return 0;
  if (keepMemory) {
    *keepMemory = memory;
  } else if (memory >= 0) {
    close(memory);
  }
  return static_cast<int>(answer.type);
}

class Offer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(offer_.open([] {}), 0);
    offer_.setPeerRules({geteuid(), terminal_.device(), terminal_.master()});
    meeting_ = offer_.childEnd();
  }

  // Services the offer until `done` or a few seconds have passed.
  bool serviceUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      offer_.service();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Services the offer until `child` has ended; its exit code.
  int serviceUntilEnd(FakeChild& child) {
    serviceUntil([&] { return child.ended(); });
    return child.wait();
  }

  // A child that says hello from the terminal, tells the answer through its exit code,
  // then runs `after` on its channel before it ends.
  std::function<int()> attachingChild(std::function<void(int)> after = nullptr,
                                      bool onTerminal = true) {
    return [this, after, onTerminal] {
      if (onTerminal) takeTerminal(terminal_.path());
      int channel = -1;
      int answer = hello(meeting_, channel);
      if (after && channel >= 0) after(channel);
      return answer;
    };
  }

  Terminal terminal_;
  ScreenOffer offer_;
  int meeting_ = -1;
};

constexpr int kAccepted = static_cast<int>(MessageType::Accepted);
constexpr int kRefused = static_cast<int>(MessageType::Refused);

// A child that stays attached until the test lets it go by closing the pipe's write end
// (which the child closes on its side first).
std::function<void(int)> holdUntil(const int (&release)[2]) {
  int readEnd = release[0], writeEnd = release[1];
  return [readEnd, writeEnd](int) {
    close(writeEnd);
    char byte;
    [[maybe_unused]] ssize_t n = read(readEnd, &byte, 1);
  };
}

TEST_F(Offer, AcceptsOneProgramOfOursOnTheTerminalAndRefusesASecond) {
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  FakeChild first(attachingChild(holdUntil(release)));
  ASSERT_TRUE(serviceUntil([&] { return offer_.attached(); }));
  FakeChild second(attachingChild());
  // The second is answered while the first stays.
  EXPECT_EQ(serviceUntilEnd(second), kRefused);
  EXPECT_TRUE(offer_.attached());
  close(release[1]);
  EXPECT_EQ(first.wait(), kAccepted);
  close(release[0]);
}

TEST_F(Offer, RefusesWhatIsNotTheProgramAtTheOfferedTerminal) {
  // Off the terminal (a program that left the terminal's session, or never had it).
  FakeChild offTerminal(attachingChild(nullptr, false));
  EXPECT_EQ(serviceUntilEnd(offTerminal), kRefused);
  EXPECT_FALSE(offer_.attached());
  // On the terminal, but a job of its own behind the foreground (a grandchild put in a
  // process group of its own): refused; the answer comes back through its parent.
  FakeChild background([this] {
    takeTerminal(terminal_.path());
    pid_t grandchild = fork();
    if (grandchild == 0) {
      setpgid(0, 0);
      int channel = -1;
      _exit(hello(meeting_, channel));
    }
    int status = 0;
    waitpid(grandchild, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  });
  EXPECT_EQ(serviceUntilEnd(background), kRefused);
  EXPECT_FALSE(offer_.attached());
  // Without the terminal's master the foreground is unknown: no one attaches.
  offer_.setPeerRules({geteuid(), terminal_.device(), -1});
  FakeChild unknown(attachingChild());
  EXPECT_EQ(serviceUntilEnd(unknown), kRefused);
  EXPECT_FALSE(offer_.attached());
}

TEST_F(Offer, EmptyAndMalformedMessagesNeverCloseTheOffer) {
  FakeChild hostile([this] {
    send(meeting_, "", 0, 0);  // a zero-length datagram
    send(meeting_, "abc", 3, 0);
    Message notHello{MessageType::Changed};
    pc::attach::sendMessage(meeting_, notHello);
    pc::attach::sendMessage(meeting_, Message{MessageType::Hello});  // no channel with it
    return 0;
  });
  hostile.wait();
  for (int i = 0; i < 3; ++i) offer_.service();
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  FakeChild ours(attachingChild([&](int channel) {
    // Empty messages on the channel are skipped too.
    send(channel, "", 0, 0);
    send(channel, "abc", 3, 0);
    pc::attach::sendMessage(channel, Message{MessageType::Changed});
    holdUntil(release)(channel);
  }));
  ASSERT_TRUE(serviceUntil([&] { return offer_.attached(); }));
  EXPECT_TRUE(serviceUntil([&] { return offer_.takeChanged(); }));
  EXPECT_TRUE(offer_.attached());
  close(release[1]);
  EXPECT_EQ(ours.wait(), kAccepted);
  close(release[0]);
}

TEST_F(Offer, OneServiceTakesABoundedNumberOfMessages) {
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  constexpr int kFlood = 3 * ScreenOffer::kMessagesPerService;
  FakeChild flooding(attachingChild([&](int channel) {
    // Sent waiting for room, so that none is lost and the queue stays full.
    auto sendWaiting = [channel](MessageType type) {
      Message message{type};
      return send(channel, &message, sizeof message, 0) == sizeof message;
    };
    for (int i = 0; i < kFlood; ++i) sendWaiting(MessageType::Changed);
    sendWaiting(MessageType::Hide);
    holdUntil(release)(channel);
  }));
  ASSERT_TRUE(serviceUntil([&] { return offer_.attached(); }));
  // All of it queued before the window looks.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  offer_.service();
  EXPECT_TRUE(offer_.showing()) << "the Hide after the flood came in one service()";
  EXPECT_TRUE(serviceUntil([&] { return !offer_.showing(); }));
  EXPECT_TRUE(offer_.attached());
  close(release[1]);
  flooding.wait();
  close(release[0]);
}

TEST_F(Offer, AnAttachmentEndsWithDetachOrWhenThePeerCloses) {
  struct Case {
    const char* name;
    bool sayDetach;
  } cases[] = {{"Detach", true}, {"the channel closed", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    FakeChild child(attachingChild([&](int channel) {
      holdUntil(release)(channel);
      if (c.sayDetach) pc::attach::sendMessage(channel, Message{MessageType::Detach});
      close(channel);
    }));
    ASSERT_TRUE(serviceUntil([&] { return offer_.attached(); }));
    close(release[1]);
    EXPECT_TRUE(serviceUntil([&] { return !offer_.attached(); }));
    EXPECT_EQ(child.wait(), kAccepted);
    close(release[0]);
  }
  // The offer stays for the next program (held attached until it has been seen: one that
  // ended at once could be detached again before the test looks).
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  FakeChild next(attachingChild(holdUntil(release)));
  ASSERT_TRUE(serviceUntil([&] { return offer_.attached(); }));
  close(release[1]);
  EXPECT_EQ(next.wait(), kAccepted);
  close(release[0]);
}

// The window's end while its child runs: the attached screen is read at once after a
// quiet spell, twice a frame at most however many notices come, and the window's wait is
// cut short only while a read waits.
TEST(Attachment, ReadsTheAttachedScreenTwiceAFrameAtMostHoweverManyNoticesCome) {
  using pc::window::Attachment;
  Terminal terminal;
  Attachment attachment;
  ASSERT_EQ(attachment.open([] {}), 0);
  const int meeting = attachment.childEnd();
  int step[2], release[2];
  ASSERT_EQ(pipe(step), 0);
  ASSERT_EQ(pipe(release), 0);
  // The child shows A, then at each step the next letter with fifty notices.
  FakeChild child([&] {
    close(step[1]);
    close(release[1]);
    takeTerminal(terminal.path());
    int channel = -1, memory = -1;
    if (hello(meeting, channel, &memory) != kAccepted) return 1;
    void* shared = mmap(nullptr, sizeof(pc::attach::SharedScreen), PROT_READ | PROT_WRITE,
                        MAP_SHARED, memory, 0);
    if (shared == MAP_FAILED) return 2;
    auto& screen = *static_cast<pc::attach::SharedScreen*>(shared);
    auto video = std::make_unique<pc::Video>();
    video->setMode(pc::kModeColourText);
    auto show = [&](uint8_t ch, int notices) {
      video->setCell(0, 0, pc::Cell{ch, 0x07});
      pc::attach::publish(*video, screen);
      video->clearDamage();
      for (int i = 0; i < notices; ++i) {
        pc::attach::sendMessage(channel, Message{MessageType::Changed});
      }
    };
    char byte;
    show('A', 1);
    for (uint8_t next : {'B', 'C'}) {
      if (read(step[0], &byte, 1) != 1) return 3;
      show(next, 50);
    }
    [[maybe_unused]] ssize_t n = read(release[0], &byte, 1);
    return 0;
  });
  close(step[0]);
  close(release[0]);
  attachment.childStarted({geteuid(), terminal.device(), terminal.master()});

  // The clock is the test's: it stands still unless the test moves it.
  uint64_t now = 1000;
  auto serviceUntil = [&](const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      attachment.service(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  auto shown = [&] { return attachment.screen().cell(0, 0).ch; };
  ASSERT_TRUE(serviceUntil([&] { return attachment.showing(); }));
  EXPECT_EQ(shown(), 'A');
  EXPECT_EQ(attachment.waitBound(-1, now), -1) << "nothing to read: the wait is the window's";
  EXPECT_EQ(attachment.waitBound(40, now), 40);

  // The next change, however soon, is read at once: the frame has had one read.
  ASSERT_EQ(write(step[1], "x", 1), 1);
  EXPECT_TRUE(serviceUntil([&] { return shown() == 'B'; }));
  // Fifty notices, then fifty more with the next change, all in the same frame: no
  // third read until the frame of the first is up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(write(step[1], "x", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 10; ++i) attachment.service(now);
  EXPECT_EQ(shown(), 'B') << "read a third time within a frame";
  EXPECT_EQ(attachment.waitBound(-1, now), static_cast<int>(Attachment::kFrameMs));
  EXPECT_EQ(attachment.waitBound(3, now), 3);
  now += Attachment::kFrameMs;
  EXPECT_EQ(attachment.waitBound(-1, now), 0);
  attachment.service(now);
  EXPECT_EQ(shown(), 'C');
  attachment.service(now);
  EXPECT_EQ(attachment.waitBound(-1, now), -1) << "the notices after the read said the same";
  EXPECT_TRUE(attachment.takesInput());

  close(release[1]);
  close(step[1]);
  EXPECT_EQ(child.wait(), 0);
}

TEST(PeerCheck, TheSameUserInTheForegroundOfTheOfferedTerminal) {
  const PeerRules rules{1000, 0x8801, 3};
  constexpr pid_t kForeground = 4242;
  struct Case {
    const char* name;
    PeerFacts peer;
    pid_t foreground;
    bool allowed;
  } cases[] = {
      {"the program at the terminal", {1000, 0x8801, 4242}, kForeground, true},
      {"another user", {0, 0x8801, 4242}, kForeground, false},
      {"another terminal", {1000, 0x8802, 4242}, kForeground, false},
      {"no terminal", {1000, 0, 4242}, kForeground, false},
      {"a background job", {1000, 0x8801, 4243}, kForeground, false},
      {"the foreground unknown", {1000, 0x8801, 4242}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pc::attach::peerAllowed(c.peer, rules, c.foreground), c.allowed);
  }
  // No offered terminal: no one.
  EXPECT_FALSE(pc::attach::peerAllowed({1000, 0, 4242}, PeerRules{1000, 0, 3}, kForeground));
}

TEST(PeerCheck, TheGroupAndTerminalAreReadFromTheProcessStatus) {
  struct Case {
    const char* line;
    bool read;
    pid_t group;
    unsigned long long terminal;
  } cases[] = {
      {"42 (puls) S 1 40 42 34817 42 4194560 0", true, 40, 34817},
      {"42 (a (b) c) S 1 42 42 34818 42 0", true, 42, 34818},  // parentheses in the name
      {"42 (sh) S 1 42 42 0 -1 0", true, 42, 0},
      {"42 (sh) S 1 42", false, 0, 0},
      {"garbage", false, 0, 0},
      {"42 (sh) S 1 42 42 12x 42", false, 0, 0},
      {"42 (sh) S 1 4x 42 12 42", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto fields = pc::attach::statFields(c.line);
    ASSERT_EQ(fields.has_value(), c.read);
    if (!fields) continue;
    EXPECT_EQ(fields->processGroup, c.group);
    EXPECT_EQ(fields->controllingTerminal, c.terminal);
  }
}

}  // namespace
