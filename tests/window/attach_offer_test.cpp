// A program consuming the offer to attach to its parent's window: once, only on the
// terminal the offer names and only where it would open a window, never through a
// parent that has gone or refuses; and the shared screen from one side to the other.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "pc/host/attach/attach_protocol.h"
#include "pc/host/attach/attached_host.h"
#include "pc/video.h"

namespace {

using pc::attach::Message;
using pc::attach::MessageType;

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Standard input on a new pseudo-terminal for the test's length.
class OnTerminal {
 public:
  OnTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    saved_ = dup(0);
    dup2(slave, 0);
    close(slave);
    struct stat s {};
    fstat(0, &s);
    device_ = s.st_rdev;
  }
  ~OnTerminal() {
    dup2(saved_, 0);
    close(saved_);
    close(master_);
  }
  unsigned long long device() const { return device_; }

 private:
  int master_ = -1, saved_ = -1;
  unsigned long long device_ = 0;
};

// The parent's side of the meeting: how it answers a hello. A parent that offers memory
// it could still shrink or grow, or memory of the wrong size, is not attached to.
enum class Parent { Gone, Refuses, Accepts, Unsealed, Growable, WrongSize };

void answer(int meeting, Parent parent) {
  pollfd fd{meeting, POLLIN, 0};
  if (poll(&fd, 1, 5000) != 1) return;
  Message hello{};
  int channel = -1;
  if (pc::attach::receiveMessage(meeting, hello, &channel) != 0 || channel < 0) return;
  if (parent == Parent::Refuses) pc::attach::sendMessage(channel, Message{MessageType::Refused});
  if (parent != Parent::Refuses && parent != Parent::Gone) {
    int memory = memfd_create("test-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    size_t size = sizeof(pc::attach::SharedScreen) + (parent == Parent::WrongSize ? 4096 : 0);
    if (memory < 0 || ftruncate(memory, static_cast<off_t>(size)) != 0) return;
    int seals = F_SEAL_SHRINK | F_SEAL_GROW;
    if (parent == Parent::Growable) seals = F_SEAL_SHRINK;
    if (parent != Parent::Unsealed) fcntl(memory, F_ADD_SEALS, seals);
    pc::attach::sendMessage(channel, Message{MessageType::Accepted}, memory);
    close(memory);
  }
  close(channel);
}

TEST(AttachOffer, TakenOnceAndOnlyWhereItFits) {
  OnTerminal terminal;
  struct Case {
    const char* name;
    bool wouldOpenWindow, rightTerminal, wellFormed;
    Parent parent;
    bool attaches;
  } cases[] = {
      {"accepted", true, true, true, Parent::Accepts, true},
      {"refused: another program is attached", true, true, true, Parent::Refuses, false},
      {"the parent has gone", true, true, true, Parent::Gone, false},
      {"no window wanted (a terminal was asked for)", false, true, true, Parent::Accepts, false},
      {"another terminal (started inside a terminal emulator)", true, false, true, Parent::Accepts,
       false},
      {"not an offer", true, true, false, Parent::Accepts, false},
      {"memory not sealed", true, true, true, Parent::Unsealed, false},
      {"memory that can still grow", true, true, true, Parent::Growable, false},
      {"memory of another size", true, true, true, Parent::WrongSize, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    int meeting = ends[0], offered = ends[1];
    std::string value = std::to_string(offered) + ":" +
                        std::to_string(terminal.device() + (c.rightTerminal ? 0 : 1));
    if (!c.wellFormed) value = std::to_string(offered) + "-" + std::to_string(terminal.device());
    setenv(pc::attach::kOfferVariable, value.c_str(), 1);
    if (c.parent == Parent::Gone) close(meeting);
    std::thread parent;
    if (c.parent != Parent::Gone) parent = std::thread(answer, meeting, c.parent);

    std::unique_ptr<pc::Host> host = pc::attach::takeOffer(c.wouldOpenWindow);
    EXPECT_EQ(host != nullptr, c.attaches);
    // Consumed, whatever came of it: the program's children see no offer.
    EXPECT_EQ(getenv(pc::attach::kOfferVariable), nullptr);
    // The offered descriptor is closed, unless it was never an offer.
    EXPECT_EQ(isOpen(offered), !c.wellFormed);
    if (isOpen(offered)) close(offered);
    if (c.parent != Parent::Gone) {
      // A parent that got no hello is let go.
      shutdown(meeting, SHUT_RDWR);
      parent.join();
      close(meeting);
    }
    host.reset();
  }
}

TEST(AttachOffer, TheSharedScreenCarriesTheVideoStateAndIsCheckedAsItIsRead) {
  auto shared = std::make_unique<pc::attach::SharedScreen>();
  pc::Video child, parent;
  child.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeColourText);
  parent.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeColourText);
  // Nothing published yet.
  EXPECT_FALSE(pc::attach::receive(*shared, parent));

  child.setMode(pc::kModeGraphics);
  child.setPalette(3, 0x3F);
  child.setPixel(639, 349, 12);
  child.setCursor(7, 9);
  child.setBrightBackground(true);
  pc::attach::publish(child, *shared);
  parent.clearDamage();
  ASSERT_TRUE(pc::attach::receive(*shared, parent));
  EXPECT_TRUE(parent.graphics());
  EXPECT_EQ(parent.palette(3), 0x3F);
  EXPECT_EQ(parent.pixel(639, 349), 12);
  EXPECT_EQ(parent.cursorColumn(), 7);
  EXPECT_EQ(parent.cursorRow(), 9);
  EXPECT_TRUE(parent.brightBackground());
  EXPECT_TRUE(parent.damage().any());

  // Text cells; then what a hostile child might write is kept within the PC's range.
  child.setMode(pc::kModeColourText);
  child.setCell(79, 24, pc::Cell{'Z', 0x4E});
  pc::attach::publish(child, *shared);
  ASSERT_TRUE(pc::attach::receive(*shared, parent));
  EXPECT_FALSE(parent.graphics());
  EXPECT_EQ(parent.cell(79, 24), (pc::Cell{'Z', 0x4E}));
  shared->mode = 0x55;
  shared->cursorColumn = 200;
  shared->cursorRow = 200;
  shared->palette[0] = 0xFF;
  ASSERT_TRUE(pc::attach::receive(*shared, parent));
  EXPECT_EQ(parent.mode(), pc::kModeColourText);
  EXPECT_EQ(parent.cursorColumn(), 79);
  EXPECT_EQ(parent.cursorRow(), 24);
  EXPECT_EQ(parent.palette(0), 0x3F);
  // A copy half written (the sequence odd) is not taken.
  shared->sequence = 7;
  EXPECT_FALSE(pc::attach::receive(*shared, parent));
}

// The parent reads what changed alone: the header and the stamps, then the rows the
// child wrote since; nothing at all while the child publishes nothing.
TEST(AttachOffer, TheParentCopiesOnlyWhatChangedAndNothingWhileNothingDoes) {
  auto shared = std::make_unique<pc::attach::SharedScreen>();
  pc::Video child, parent;
  child.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeGraphics);
  parent.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeColourText);
  pc::attach::ScreenReader reader;
  constexpr size_t kHead = offsetof(pc::attach::SharedScreen, cells);
  constexpr size_t kWhole = kHead + sizeof shared->cells + sizeof shared->pixels;

  pc::attach::publish(child, *shared);
  child.clearDamage();
  ASSERT_TRUE(reader.read(*shared, parent));
  EXPECT_EQ(reader.lastCopied(), kWhole);
  EXPECT_TRUE(parent.graphics());

  // Nothing published since: nothing copied, nothing damaged.
  parent.clearDamage();
  ASSERT_TRUE(reader.read(*shared, parent));
  EXPECT_EQ(reader.lastCopied(), 0u);
  EXPECT_FALSE(parent.damage().any());

  // A frame that changes one pixel row and one cell row.
  child.setPixel(5, 200, 9);
  child.setCell(3, 4, pc::Cell{'A', 0x1E});
  pc::attach::publish(child, *shared);
  child.clearDamage();
  ASSERT_TRUE(reader.read(*shared, parent));
  EXPECT_EQ(reader.lastCopied(),
            kHead + sizeof(pc::Cell) * pc::Video::kColumns + pc::Video::kWidth);
  EXPECT_EQ(parent.pixel(5, 200), 9);
  EXPECT_EQ(parent.cell(3, 4), (pc::Cell{'A', 0x1E}));
  EXPECT_EQ(parent.damage().pixelRows.count(), 1u);
  EXPECT_TRUE(parent.damage().pixelRows[200]);

  // A frame published with nothing changed copies the header alone.
  pc::attach::publish(child, *shared);
  parent.clearDamage();
  ASSERT_TRUE(reader.read(*shared, parent));
  EXPECT_EQ(reader.lastCopied(), kHead);
  EXPECT_FALSE(parent.damage().any());

  // Another program's screen (after forget()) is read whole.
  reader.forget();
  ASSERT_TRUE(reader.read(*shared, parent));
  EXPECT_EQ(reader.lastCopied(), kWhole);
}

}  // namespace
