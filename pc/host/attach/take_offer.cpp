// A program consuming the offer to attach to its parent's window (attach_protocol.h).

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "pc/host/attach/attached_host.h"

namespace pc::attach {

namespace {

// How long the parent may take to answer a hello.
constexpr int kAnswerMs = 2000;

struct Offer {
  int socket = -1;
  unsigned long long terminal = 0;
};

// "<descriptor>:<terminal device number>", the descriptor being a socket of the kind
// offered. Anything else is no offer, and its descriptor is left alone.
bool parseOffer(const std::string& text, Offer& offer) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const char* end = text.data() + text.size();
  auto [p1, e1] = std::from_chars(text.data(), text.data() + colon, offer.socket);
  auto [p2, e2] = std::from_chars(text.data() + colon + 1, end, offer.terminal);
  if (e1 != std::errc() || e2 != std::errc() || p1 != text.data() + colon || p2 != end) return false;
  if (offer.socket < 3) return false;
  int type = 0;
  socklen_t length = sizeof type;
  return ::getsockopt(offer.socket, SOL_SOCKET, SO_TYPE, &type, &length) == 0 &&
         type == SOCK_SEQPACKET;
}

// Standard input is the terminal the offer was made with.
bool onOfferedTerminal(const Offer& offer) {
  struct stat input{};
  return ::fstat(0, &input) == 0 && S_ISCHR(input.st_mode) &&
         static_cast<unsigned long long>(input.st_rdev) == offer.terminal;
}

// Says hello and waits for the answer: the attached host, or null.
std::unique_ptr<Host> attach(int meeting) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  int channel = ends[0];
  int error = sendMessage(meeting, Message{MessageType::Hello}, ends[1]);
  ::close(ends[1]);
  Message answer{};
  int memory = -1;
  if (error == 0) {
    pollfd fd{channel, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&fd, 1, kAnswerMs)) < 0 && errno == EINTR) {
    }
    error = ready == 1 ? receiveMessage(channel, answer, &memory) : ETIMEDOUT;
  }
  void* mapped = MAP_FAILED;
  struct stat size{};
  if (error == 0 && answer.type == MessageType::Accepted && memory >= 0 &&
      ::fstat(memory, &size) == 0 && size.st_size >= static_cast<off_t>(sizeof(SharedScreen))) {
    mapped = ::mmap(nullptr, sizeof(SharedScreen), PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  }
  if (memory >= 0) ::close(memory);
  if (mapped == MAP_FAILED) {
    ::close(channel);
    return nullptr;
  }
  return std::make_unique<AttachedHost>(channel, static_cast<SharedScreen*>(mapped));
}

}  // namespace

std::unique_ptr<Host> takeOffer(bool wouldOpenWindow) {
  const char* value = std::getenv(kOfferVariable);
  if (!value) return nullptr;
  std::string text = value;
  // Consumed here, attached or not: the program's own children get no offer.
  ::unsetenv(kOfferVariable);
  Offer offer;
  if (!parseOffer(text, offer)) return nullptr;
  ::fcntl(offer.socket, F_SETFD, FD_CLOEXEC);
  std::unique_ptr<Host> host;
  if (wouldOpenWindow && onOfferedTerminal(offer)) host = attach(offer.socket);
  ::close(offer.socket);
  return host;
}

}  // namespace pc::attach
