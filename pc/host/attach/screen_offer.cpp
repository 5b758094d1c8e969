#include "pc/host/attach/screen_offer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace pc::window {

using attach::Message;
using attach::MessageType;

namespace {
constexpr int kMessagesPerService = 256;
}  // namespace

int ScreenOffer::open(std::function<void()> notify) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return errno;
  meeting_ = ends[0];
  childEnd_ = ends[1];
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
  notify_ = std::move(notify);
  watcher_ = std::thread([this] { watch(); });
  return 0;
}

ScreenOffer::~ScreenOffer() {
  if (watcher_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    serviced_.notify_all();
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);
    watcher_.join();
  }
  detach();
  for (int fd : {meeting_, childEnd_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void ScreenOffer::closeChildEnd() {
  if (childEnd_ >= 0) ::close(childEnd_);
  childEnd_ = -1;
}

void ScreenOffer::watch() {
  for (;;) {
    uint64_t seen;
    pollfd fds[3] = {{wake_[0], POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      seen = generation_;
      fds[1].fd = meeting_;
      fds[2].fd = channel_;
    }
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) {
      char buffer[16];
      while (::read(wake_[0], buffer, sizeof buffer) > 0) {
      }
      continue;
    }
    // Something waits: once the owner has taken it, look again.
    notify_();
    std::unique_lock lock(mutex_);
    serviced_.wait(lock, [&] { return stopping_ || generation_ != seen; });
  }
}

void ScreenOffer::service() {
  Message message{};
  int descriptor = -1;
  // At most so many messages a call, so that a program sending without end cannot keep
  // the window from its other work; the watcher tells again when more wait.
  int budget = kMessagesPerService;
  // A program that says hello brings its own channel.
  while (meeting_ >= 0 && budget-- > 0) {
    int error = attach::receiveMessage(meeting_, message, &descriptor);
    if (error == EAGAIN) break;
    if (error == EPIPE) {
      // No one holds the child's end any more: no program can come.
      std::lock_guard lock(mutex_);
      ::close(meeting_);
      meeting_ = -1;
      break;
    }
    if (error == 0 && message.type == MessageType::Hello && descriptor >= 0) {
      if (attached()) {
        attach::sendMessage(descriptor, Message{MessageType::Refused});
        ::close(descriptor);
      } else {
        accept(descriptor);
      }
    } else if (descriptor >= 0) {
      ::close(descriptor);
    }
  }
  while (channel_ >= 0 && budget-- > 0) {
    int error = attach::receiveMessage(channel_, message);
    if (error == EAGAIN) break;
    if (error != 0) {
      detach();
      break;
    }
    switch (message.type) {
      case MessageType::Changed: changed_ = true; break;
      case MessageType::Show: shown_ = changed_ = true; break;
      case MessageType::Hide: shown_ = false; break;
      case MessageType::Detach: detach(); break;
      default: break;
    }
  }
  {
    std::lock_guard lock(mutex_);
    ++generation_;
  }
  serviced_.notify_all();
}

void ScreenOffer::accept(int channel) {
  // The shared screen, sealed at its size so the child can never make it shorter under
  // the window's reading.
  int memory = ::memfd_create("pc-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  void* mapped = MAP_FAILED;
  if (memory >= 0 && ::ftruncate(memory, sizeof(attach::SharedScreen)) == 0 &&
      ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0) {
    mapped = ::mmap(nullptr, sizeof(attach::SharedScreen), PROT_READ, MAP_SHARED, memory, 0);
  }
  if (mapped == MAP_FAILED ||
      attach::sendMessage(channel, Message{MessageType::Accepted}, memory) != 0) {
    if (mapped != MAP_FAILED) ::munmap(mapped, sizeof(attach::SharedScreen));
    if (memory >= 0) ::close(memory);
    ::close(channel);
    return;
  }
  ::close(memory);
  ::fcntl(channel, F_SETFL, ::fcntl(channel, F_GETFL) | O_NONBLOCK);
  screen_ = static_cast<attach::SharedScreen*>(mapped);
  std::lock_guard lock(mutex_);
  channel_ = channel;
  shown_ = true;
  changed_ = false;  // nothing to show until it presents
}

void ScreenOffer::detach() {
  if (screen_) ::munmap(screen_, sizeof(attach::SharedScreen));
  screen_ = nullptr;
  shown_ = changed_ = false;
  std::lock_guard lock(mutex_);
  if (channel_ >= 0) ::close(channel_);
  channel_ = -1;
}

bool ScreenOffer::takeChanged() {
  bool changed = changed_ && showing();
  changed_ = false;
  return changed;
}

void ScreenOffer::send(Message message) {
  if (channel_ >= 0) attach::sendMessage(channel_, message);
}

void ScreenOffer::waitForDetach(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (attached()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    pollfd fd{channel_, POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left));
    service();
  }
}

}  // namespace pc::window
