/*
 * Shares one screen with one attached program at a time, using two threads. The watcher polls the
 * meeting socket, the program's channel and a wake pipe, calls the owner's callback when something
 * waits, then sleeps until service() raises generation_. The owner's thread receives the messages,
 * admits or refuses programs and changes the descriptors. Those changes take mutex_ because the
 * watcher reads the descriptors under it; the owner's own reads need no lock, as the watcher
 * changes none of them.
 */
#include "pc/host/attach/screen_offer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "pc/clock.h"

namespace pc::window {

using attach::Message;
using attach::MessageType;

int ScreenOffer::open(std::function<void()> notify) {
  if (int error =
          makeSocketPair(SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, meeting_, childEnd_);
      error != 0) {
    return error;
  }
  if (int error = makePipe(wakeRead_, wakeWrite_, O_CLOEXEC | O_NONBLOCK); error != 0) return error;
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
    // The watcher may be blocked in either of two places, so both are woken. The byte stays in the
    // pipe if the watcher has yet to reach poll.
    serviced_.notify_all();
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_.get(), &byte, 1);
    watcher_.join();
  }
  detach();
}

// While the window keeps this copy open, the meeting socket cannot report EPIPE after the child
// has gone.
void ScreenOffer::closeChildEnd() { childEnd_.reset(); }

void ScreenOffer::watch() {
  for (;;) {
    uint64_t seen;
    pollfd fds[3] = {{wakeRead_.get(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Read under the same lock as the descriptors: if service() raises 4 to 5 before the wait
      // below begins, the watcher still holds 4 and does not sleep.
      seen = generation_;
      fds[1].fd = meeting_.get();
      fds[2].fd = channel_.get();
    }
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) {
      char buffer[16];
      while (::read(wakeRead_.get(), buffer, sizeof buffer) > 0) {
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
  while (meeting_.valid() && budget-- > 0) {
    int error = attach::receiveMessage(meeting_.get(), message, &descriptor);
    if (error == EAGAIN) break;
    if (error == EPIPE) {
      // No one holds the child's end any more: no program can come.
      std::lock_guard lock(mutex_);
      meeting_.reset();
      break;
    }
    UniqueFd brought(descriptor);
    if (error == 0 && message.type == MessageType::Hello && brought.valid()) {
      // Asked of the brought channel, whose pair the program made. The window made the meeting
      // pair, so credentials read there would name the window itself.
      std::optional<attach::PeerFacts> peer = attach::peerFacts(brought.get());
      if (attached() || !peer ||
          !attach::peerAllowed(*peer, rules_, attach::foregroundGroup(rules_.terminalMaster))) {
        attach::sendMessage(brought.get(), Message{MessageType::Refused});
      } else {
        accept(std::move(brought));
      }
    }
  }
  // Both loops share one budget: from 256, a single hello and the EAGAIN after it leave 254
  // receives here.
  while (channel_.valid() && budget-- > 0) {
    int error = attach::receiveMessage(channel_.get(), message);
    if (error == EAGAIN) break;
    if (error == EBADMSG) continue;  // not a message: skipped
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
    // Raised after the messages are taken; any earlier, the watcher could poll the same waiting
    // data and notify again.
    std::lock_guard lock(mutex_);
    ++generation_;
  }
  serviced_.notify_all();
}

void ScreenOffer::accept(UniqueFd channel) {
  // The shared screen, sealed at its size so the child can never make it shorter under
  // the window's reading.
  UniqueFd memory(::memfd_create("pc-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  Mapping mapped;
  // The size is set before the seals, since F_SEAL_GROW would make ftruncate fail. Writing stays
  // unsealed because the program maps this memory to draw into it.
  if (memory.valid() && ::ftruncate(memory.get(), sizeof(attach::SharedScreen)) == 0 &&
      ::fcntl(memory.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0) {
    mapped = Mapping::shared(memory.get(), sizeof(attach::SharedScreen), PROT_READ);
  }
  if (!mapped.valid() ||
      attach::sendMessage(channel.get(), Message{MessageType::Accepted}, memory.get()) != 0) {
    return;
  }
  ::fcntl(channel.get(), F_SETFL, ::fcntl(channel.get(), F_GETFL) | O_NONBLOCK);
  screen_ = std::move(mapped);
  std::lock_guard lock(mutex_);
  channel_ = std::move(channel);
  shown_ = true;
  changed_ = false;  // nothing to show until it presents
}

void ScreenOffer::detach() {
  screen_.reset();
  shown_ = changed_ = false;
  std::lock_guard lock(mutex_);
  channel_.reset();
}

// The flag is cleared even while hidden, so a change made then is dropped; a later Show sets it
// again and the screen is redrawn.
bool ScreenOffer::takeChanged() {
  bool changed = changed_ && showing();
  changed_ = false;
  return changed;
}

void ScreenOffer::send(Message message) {
  if (channel_.valid()) attach::sendMessage(channel_.get(), message);
}

void ScreenOffer::waitForDetach(int ms) {
  const uint64_t end = monotonicMs() + static_cast<uint64_t>(ms);
  while (attached()) {
    // The signed cast catches a passed deadline: 5 ms late, the unsigned difference wraps to a
    // huge number, which becomes -5 here.
    const int64_t left = static_cast<int64_t>(end - monotonicMs());
    if (left <= 0) return;
    pollfd fd{channel_.get(), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left));
    service();
  }
}

}  // namespace pc::window
