#include "pc/host/terminal/terminal_query.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "pc/clock.h"

namespace pc::term {

namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::string_view pictureQuestions() {
  return "\x1b"
         "7"                                           // save the cursor
         "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty: a 1x1 picture, not kept
         "\x1b[?1;1;0S"                                // XTSMGRAPHICS: colour registers
         "\x1b[?2;1;0S"                                //   the largest sixel picture
         "\x1b[16t"                                    // a cell in pixels
         "\x1b[14t"                                    // the text area in pixels
         "\x1b[?1016$p"                                // SGR pixel mouse reports?
         "\x1b[c";                                     // Primary Device Attributes
}

std::optional<PictureAbilities> picturesFromReplies(std::span<const Reply> replies) {
  PictureAbilities a;
  bool sixel = false, kitty = false;
  for (const Reply& r : replies) {
    switch (r.kind) {
      case Reply::Kind::Attributes: sixel = sixel || r.sixel; break;
      case Reply::Kind::Kitty: kitty = kitty || r.ok; break;
      case Reply::Kind::Graphics:
        if (r.status != 0) break;  // 0 is success
        if (r.item == 1) a.colourRegisters = r.a;
        if (r.item == 2) a.maxWidth = r.a, a.maxHeight = r.b;
        break;
      case Reply::Kind::Window:
        if (r.item == 6) a.cellHeight = r.a, a.cellWidth = r.b;
        if (r.item == 4) a.areaHeight = r.a, a.areaWidth = r.b;
        break;
      case Reply::Kind::Mode:
        // 1 set, 2 reset: the terminal knows the mode; 0 it does not.
        if (r.item == 1016) a.pixelMouse = r.status == 1 || r.status == 2;
        break;
      case Reply::Kind::None: break;
    }
  }
  if (!kitty && !sixel) return std::nullopt;
  a.protocol = kitty ? PictureAbilities::Protocol::Kitty : PictureAbilities::Protocol::Sixel;
  return a;
}

QueryResult askTerminal(int inFd, int outFd, int timeoutMs) {
  QueryResult result;
  termios saved{};
  if (!isatty(inFd) || !isatty(outFd) || tcgetattr(inFd, &saved) != 0) return result;
  termios raw = saved;
  // No echo, no line editing: the answers come as bytes and never show.
  raw.c_lflag &= ~(ECHO | ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(inFd, TCSANOW, &raw);
  writeAll(outFd, pictureQuestions());

  InputDecoder decoder;
  std::vector<Reply> replies;
  const uint64_t deadline = monotonicMs() + static_cast<uint64_t>(timeoutMs);
  while (!result.answered) {
    uint64_t now = monotonicMs();
    if (now >= deadline) break;
    pollfd p{inFd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(deadline - now));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    uint8_t buffer[1024];
    ssize_t n = ::read(inFd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (const InputEvent& e :
         decoder.feed(std::span<const uint8_t>(buffer, static_cast<size_t>(n)), monotonicMs())) {
      if (e.kind != InputEvent::Kind::Reply) {
        result.typed.push_back(e);
        continue;
      }
      replies.push_back(e.reply);
      if (e.reply.kind == Reply::Kind::Attributes) result.answered = true;
    }
  }
  // A sequence cut off by the wait's end is dropped with the rest of the answers.
  writeAll(outFd,
           "\x1b"
           "8\x1b[K");
  tcsetattr(inFd, TCSANOW, &saved);
  result.pictures = picturesFromReplies(replies);
  return result;
}

}  // namespace pc::term
