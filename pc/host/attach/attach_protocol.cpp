#include "pc/host/attach/attach_protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace pc::attach {

void publish(const Video& video, SharedScreen& screen) {
  uint32_t sequence = screen.sequence.load(std::memory_order_relaxed);
  screen.sequence.store(sequence | 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  screen.magic = kScreenMagic;
  screen.version = kScreenVersion;
  screen.mode = static_cast<uint8_t>(video.mode());
  screen.brightBackground = video.brightBackground();
  screen.cursorVisible = video.cursorVisible();
  screen.cursorColumn = static_cast<uint8_t>(video.cursorColumn());
  screen.cursorRow = static_cast<uint8_t>(video.cursorRow());
  for (int reg = 0; reg < 16; ++reg) screen.palette[reg] = video.palette(reg);
  for (int i = 0; i < Video::kCells; ++i) {
    screen.cells[i] = video.cell(i % Video::kColumns, i / Video::kColumns);
  }
  if (video.graphics()) {
    for (int y = 0; y < Video::kHeight; ++y) {
      for (int x = 0; x < Video::kWidth; ++x) screen.pixels[y * Video::kWidth + x] = video.pixel(x, y);
    }
  }
  screen.sequence.store((sequence | 1) + 1, std::memory_order_release);
}

bool receive(const SharedScreen& shared, Video& video) {
  // A copy taken between two writes; the child may change the memory at any moment.
  auto copy = std::make_unique<SharedScreen>();
  bool whole = false;
  for (int attempt = 0; attempt < 3 && !whole; ++attempt) {
    uint32_t before = shared.sequence.load(std::memory_order_acquire);
    if (before & 1) continue;
    std::memcpy(static_cast<void*>(copy.get()), static_cast<const void*>(&shared), sizeof shared);
    std::atomic_thread_fence(std::memory_order_acquire);
    whole = shared.sequence.load(std::memory_order_relaxed) == before;
  }
  const SharedScreen& s = *copy;
  if (!whole || s.magic != kScreenMagic || s.version != kScreenVersion) return false;
  int mode = s.mode;
  if (mode != kModeColourText && mode != kModeMonoText && mode != kModeGraphics) mode = kModeColourText;
  if (video.mode() != mode) video.setMode(mode);
  video.setBrightBackground(s.brightBackground != 0);
  for (int reg = 0; reg < 16; ++reg) video.setPalette(reg, s.palette[reg] & 0x3F);
  for (int i = 0; i < Video::kCells; ++i) video.setCell(i % Video::kColumns, i / Video::kColumns, s.cells[i]);
  if (mode == kModeGraphics) {
    for (int y = 0; y < Video::kHeight; ++y) {
      for (int x = 0; x < Video::kWidth; ++x) video.setPixel(x, y, s.pixels[y * Video::kWidth + x] & 15);
    }
  }
  video.setCursor(s.cursorColumn, s.cursorRow);
  video.setCursorVisible(s.cursorVisible != 0);
  return true;
}

int sendMessage(int socket, Message message, int descriptor) {
  iovec data{&message, sizeof message};
  msghdr header{};
  header.msg_iov = &data;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (descriptor >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &descriptor, sizeof(int));
  }
  for (;;) {
    ssize_t n = ::sendmsg(socket, &header, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n == static_cast<ssize_t>(sizeof message)) return 0;
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? errno : EIO;
  }
}

int receiveMessage(int socket, Message& message, int* descriptor) {
  if (descriptor) *descriptor = -1;
  Message received{};
  iovec data{&received, sizeof received};
  msghdr header{};
  header.msg_iov = &data;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(socket, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno == EWOULDBLOCK ? EAGAIN : errno;
  // Descriptors that came: the first one is wanted, others are not.
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (descriptor && *descriptor < 0) {
        *descriptor = fd;
      } else {
        ::close(fd);
      }
    }
  }
  int error = 0;
  if (n == 0) {
    error = EPIPE;
  } else if (n != static_cast<ssize_t>(sizeof received) || (header.msg_flags & MSG_TRUNC)) {
    error = EBADMSG;
  }
  if (error != 0) {
    if (descriptor && *descriptor >= 0) ::close(*descriptor);
    if (descriptor) *descriptor = -1;
    return error;
  }
  message = received;
  return 0;
}

}  // namespace pc::attach
