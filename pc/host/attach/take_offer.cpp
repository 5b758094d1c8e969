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
#include <utility>

#include "pc/host/attach/attached_host.h"
#include "pc/host/mapping.h"
#include "pc/host/unique_fd.h"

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
  if (e1 != std::errc() || e2 != std::errc() || p1 != text.data() + colon || p2 != end)
    return false;
  if (offer.socket < 3) return false;
  int type = 0;
  socklen_t length = sizeof type;
  return ::getsockopt(offer.socket, SOL_SOCKET, SO_TYPE, &type, &length) == 0 &&
         type == SOCK_SEQPACKET;
}

// Standard input is the terminal the offer was made with.
bool onOfferedTerminal(const Offer& offer) {
  struct stat input {};
  return ::fstat(0, &input) == 0 && S_ISCHR(input.st_mode) &&
         static_cast<unsigned long long>(input.st_rdev) == offer.terminal;
}

// Memory of the shared screen's size that no one can make shorter or longer any more: a
// parent that shrank memory the program writes into would end it with SIGBUS.
bool sealedScreen(int memory) {
  struct stat size {};
  if (::fstat(memory, &size) != 0 || size.st_size != static_cast<off_t>(sizeof(SharedScreen))) {
    return false;
  }
  int seals = ::fcntl(memory, F_GET_SEALS);
  constexpr int kNeeded = F_SEAL_SHRINK | F_SEAL_GROW;
  return seals >= 0 && (seals & kNeeded) == kNeeded;
}

// Says hello and waits for the answer: the attached host, or null.
std::unique_ptr<Host> attach(int meeting) {
  UniqueFd channel, childEnd;
  if (makeSocketPair(SOCK_SEQPACKET | SOCK_CLOEXEC, channel, childEnd) != 0) return nullptr;
  int error = sendMessage(meeting, Message{MessageType::Hello}, childEnd.get());
  childEnd.reset();
  Message answer{};
  int received = -1;
  if (error == 0) {
    pollfd fd{channel.get(), POLLIN, 0};
    int ready;
    while ((ready = ::poll(&fd, 1, kAnswerMs)) < 0 && errno == EINTR) {
    }
    error = ready == 1 ? receiveMessage(channel.get(), answer, &received) : ETIMEDOUT;
  }
  UniqueFd memory(received);
  Mapping mapped;
  if (error == 0 && answer.type == MessageType::Accepted && memory.valid() &&
      sealedScreen(memory.get())) {
    mapped = Mapping::shared(memory.get(), sizeof(SharedScreen), PROT_READ | PROT_WRITE);
  }
  if (!mapped.valid()) return nullptr;
  return std::make_unique<AttachedHost>(std::move(channel), std::move(mapped));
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
  UniqueFd meeting(offer.socket);
  ::fcntl(meeting.get(), F_SETFD, FD_CLOEXEC);
  if (!wouldOpenWindow || !onOfferedTerminal(offer)) return nullptr;
  return attach(meeting.get());
}

}  // namespace pc::attach
