// The output queue on a pipe whose reader is slow: writes never block, what the reader
// gets is every byte in order, and flush() waits until it has all of them.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pc/host/terminal/output_queue.h"

namespace pc::term {
namespace {

std::string pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

std::string readSome(int fd, size_t most) {
  std::string got(most, '\0');
  ssize_t n = ::read(fd, got.data(), most);
  got.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return got;
}

TEST(OutputQueue, AReaderThatStopsNeverBlocksTheWriter) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  const std::string bytes = pattern(1 << 20);  // far more than a pipe holds
  std::string got;
  {
    OutputQueue queue(ends[1]);
    ASSERT_FALSE(queue.blocking());
    queue.push(bytes);
    EXPECT_FALSE(queue.drain());  // returns with the rest still queued
    EXPECT_GT(queue.size(), 0u);
    EXPECT_LT(queue.size(), bytes.size());
    // The reader takes a little at a time; the queue goes on where it stopped.
    while (!queue.drain()) got += readSome(ends[0], 4096);
    EXPECT_TRUE(queue.empty());
  }
  for (std::string more; !(more = readSome(ends[0], 65536)).empty();) got += more;
  EXPECT_EQ(got, bytes);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(OutputQueue, FlushWaitsForTheReader) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string bytes = pattern(300000);
  std::string got;
  std::thread reader([&] {
    for (std::string more; !(more = readSome(ends[0], 1000)).empty();) got += more;
  });
  {
    OutputQueue queue(ends[1]);
    queue.push(bytes);
    queue.flush();
    EXPECT_TRUE(queue.empty());
  }
  ::close(ends[1]);
  reader.join();
  EXPECT_EQ(got, bytes);
  ::close(ends[0]);
}

}  // namespace
}  // namespace pc::term
