#pragma once
// Bytes on their way to the terminal, written without blocking: while a slow terminal
// takes its time, the host goes on reading keys and holds its next frame back instead
// of waiting in a write. The terminal is written through a descriptor of the queue's
// own, opened anew without blocking, so that the terminal's shared descriptors (and a
// child program run on them) keep their flags; where none can be opened, writes block.

#include <cstddef>
#include <string>
#include <string_view>

namespace pc::term {

class OutputQueue {
 public:
  explicit OutputQueue(int fd);
  ~OutputQueue();
  OutputQueue(const OutputQueue&) = delete;
  OutputQueue& operator=(const OutputQueue&) = delete;

  void push(std::string_view bytes) { bytes_.append(bytes); }
  // Writes what the terminal takes now; true when nothing is left. A terminal that is
  // gone takes everything (a hang-up ends the program).
  bool drain();
  // Writes everything, waiting for the terminal as long as it takes.
  void flush();

  bool empty() const { return at_ >= bytes_.size(); }
  size_t size() const { return bytes_.size() - at_; }
  // The descriptor to wait on for room (POLLOUT).
  int fd() const { return fd_; }
  bool blocking() const { return own_ < 0; }

 private:
  int fd_;
  int own_ = -1;  // the descriptor of its own, -1 where the writes block
  std::string bytes_;
  size_t at_ = 0;  // bytes_ before this are written
};

}  // namespace pc::term
