// Descriptors and mappings with one owner: closed or unmapped when the owner lets go of
// them (destruction, reset, a move onto it), left alone when ownership is given up or
// passed on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "pc/host/mapping.h"
#include "pc/host/unique_fd.h"

namespace {

using pc::Mapping;
using pc::UniqueFd;

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int openNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesWhatItOwnsWhenItLetsGoOfIt) {
  struct Case {
    const char* name;
    std::function<void(UniqueFd&)> letGo;
  };
  const Case cases[] = {
      {"reset", [](UniqueFd& fd) { fd.reset(); }},
      {"reset to another", [](UniqueFd& fd) { fd.reset(openNull()); }},
      {"moved onto", [](UniqueFd& fd) { fd = UniqueFd(openNull()); }},
      {"destroyed", [](UniqueFd& fd) { UniqueFd gone(std::move(fd)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int raw = openNull();
    ASSERT_GE(raw, 0);
    UniqueFd fd(raw);
    c.letGo(fd);
    // What it owns now, if anything, was opened before the old one was closed.
    EXPECT_NE(fd.get(), raw);
    EXPECT_FALSE(isOpen(raw));
  }
}

TEST(UniqueFd, ReleaseAndMoveHandOwnershipOnWithoutClosing) {
  const int raw = openNull();
  ASSERT_GE(raw, 0);
  UniqueFd first(raw);
  UniqueFd second(std::move(first));
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.get(), raw);
  first.reset();  // owns nothing: closes nothing
  EXPECT_TRUE(isOpen(raw));
  EXPECT_EQ(second.release(), raw);
  EXPECT_FALSE(second.valid());
  EXPECT_TRUE(isOpen(raw));
  ::close(raw);
}

TEST(UniqueFd, PipeEndsAreOwnedAndConnected) {
  int readRaw = -1, writeRaw = -1;
  {
    UniqueFd readEnd, writeEnd;
    ASSERT_EQ(pc::makePipe(readEnd, writeEnd, O_CLOEXEC), 0);
    readRaw = readEnd.get();
    writeRaw = writeEnd.get();
    ASSERT_EQ(::write(writeEnd.get(), "x", 1), 1);
    char byte = 0;
    ASSERT_EQ(::read(readEnd.get(), &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
  }
  EXPECT_FALSE(isOpen(readRaw));
  EXPECT_FALSE(isOpen(writeRaw));
}

// msync() fails with ENOMEM on memory that is not mapped.
bool mapped(void* address, size_t size) { return ::msync(address, size, MS_ASYNC) == 0; }

TEST(Mapping, UnmapsWhenItLetsGoAndMovesOwnership) {
  const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  UniqueFd memory(::memfd_create("owned-handles-test", MFD_CLOEXEC));
  ASSERT_TRUE(memory.valid());
  ASSERT_EQ(::ftruncate(memory.get(), static_cast<off_t>(size)), 0);

  Mapping first = Mapping::shared(memory.get(), size, PROT_READ | PROT_WRITE);
  ASSERT_TRUE(first.valid());
  char* address = first.as<char>();
  address[0] = 'y';
  Mapping second(std::move(first));
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.as<char>(), address);
  EXPECT_TRUE(mapped(address, size));
  second.reset();
  EXPECT_FALSE(second.valid());
  EXPECT_FALSE(mapped(address, size));
}

TEST(Mapping, IsEmptyWhenTheDescriptorCannotBeMapped) {
  EXPECT_FALSE(Mapping::shared(-1, 4096, PROT_READ).valid());
}

}  // namespace
