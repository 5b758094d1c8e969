#include "pc/host/terminal/output_queue.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace pc::term {

OutputQueue::OutputQueue(int fd) : fd_(fd) {
  // The same terminal (or pipe) opened again: a file description of its own, whose
  // flags nobody else sees.
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  own_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own_ >= 0) fd_ = own_;
}

OutputQueue::~OutputQueue() {
  if (own_ >= 0) ::close(own_);
}

bool OutputQueue::drain() {
  while (!empty()) {
    ssize_t n = ::write(fd_, bytes_.data() + at_, size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      at_ = bytes_.size();  // the terminal is gone
      break;
    }
    at_ += static_cast<size_t>(n);
  }
  if (empty()) {
    bytes_.clear();
    at_ = 0;
    return true;
  }
  // What was written goes once it is a good part of what is kept.
  if (at_ > bytes_.size() / 2) {
    bytes_.erase(0, at_);
    at_ = 0;
  }
  return false;
}

void OutputQueue::flush() {
  while (!drain()) {
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, 100);
  }
}

}  // namespace pc::term
