#pragma once
// A file descriptor with one owner, closed when the owner goes, on every path.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pc {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  // The descriptor, or -1 when none is owned.
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives up ownership without closing.
  int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor owned, if any, and owns `fd` instead.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A pipe whose ends are owned by `readEnd` and `writeEnd`; `flags` as for pipe2().
// 0 or an errno value.
inline int makePipe(UniqueFd& readEnd, UniqueFd& writeEnd, int flags) {
  int ends[2];
  if (::pipe2(ends, flags) != 0) return errno;
  readEnd.reset(ends[0]);
  writeEnd.reset(ends[1]);
  return 0;
}

// A connected pair of Unix sockets of `type` (SOCK_* and its flags). 0 or an errno value.
inline int makeSocketPair(int type, UniqueFd& first, UniqueFd& second) {
  int ends[2];
  if (::socketpair(AF_UNIX, type, 0, ends) != 0) return errno;
  first.reset(ends[0]);
  second.reset(ends[1]);
  return 0;
}

}  // namespace pc
