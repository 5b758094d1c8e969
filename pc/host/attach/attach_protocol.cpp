/*
 * Carries a screen and small messages between two processes. publish() writes the damaged rows
 * into shared memory under a sequence number that is odd during the write; ScreenReader copies out
 * the rows whose stamps are new and accepts the copy only if the number stayed even and unchanged.
 * It then fills its own video from that private staging copy, so nothing is shown from memory the
 * other side can still change. Messages travel apart from the screen, as fixed-size datagrams sent
 * and received without blocking.
 */
#include "pc/host/attach/attach_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "pc/host/unique_fd.h"

namespace pc::attach {

void publish(const Video& video, SharedScreen& screen) {
  const Video::Damage& damage = video.damage();
  uint32_t sequence = screen.sequence.load(std::memory_order_relaxed);
  // Setting the low bit also recovers a number left odd by a writer that stopped midway: from 6
  // the write runs as 7 and ends at 8, and from 7 it does the same. The fence keeps the writes
  // below from being seen ahead of the odd number. There must be one writer at a time, as the load
  // and store are separate steps.
  screen.sequence.store(sequence | 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  // A screen that was never published (or by an older layout) is written whole.
  const bool all = damage.all || screen.magic != kScreenMagic || screen.version != kScreenVersion;
  const uint32_t frame = screen.frame + 1;
  screen.magic = kScreenMagic;
  screen.version = kScreenVersion;
  screen.frame = frame;
  screen.mode = static_cast<uint8_t>(video.mode());
  screen.brightBackground = video.brightBackground();
  screen.cursorVisible = video.cursorVisible();
  screen.cursorColumn = static_cast<uint8_t>(video.cursorColumn());
  screen.cursorRow = static_cast<uint8_t>(video.cursorRow());
  for (int reg = 0; reg < 16; ++reg) screen.palette[reg] = video.palette(reg);
  for (int row = 0; row < Video::kRows; ++row) {
    bool changed = all;
    for (int column = 0; column < Video::kColumns && !changed; ++column) {
      changed = damage.cells[static_cast<size_t>(row * Video::kColumns + column)];
    }
    if (!changed) continue;
    for (int column = 0; column < Video::kColumns; ++column) {
      screen.cells[row * Video::kColumns + column] = video.cell(column, row);
    }
    screen.cellRowFrame[row] = frame;
  }
  // In a text mode the pixel rows and their stamps stay as they were; the reader skips them then
  // too.
  if (video.graphics()) {
    for (int y = 0; y < Video::kHeight; ++y) {
      if (!all && !damage.pixelRows[static_cast<size_t>(y)]) continue;
      std::memcpy(&screen.pixels[y * Video::kWidth], video.pixelRow(y), Video::kWidth);
      screen.pixelRowFrame[y] = frame;
    }
  }
  // The number is even again, and the release lets a reader that loads it with acquire see all the
  // writes above.
  screen.sequence.store((sequence | 1) + 1, std::memory_order_release);
}

ScreenReader::ScreenReader() : staging_(std::make_unique<SharedScreen>()) {}
ScreenReader::~ScreenReader() = default;

bool ScreenReader::read(const SharedScreen& shared, Video& video) {
  copied_ = 0;
  SharedScreen& s = *staging_;
  // The part before the rows: the header and the stamps.
  constexpr size_t kHead = offsetof(SharedScreen, cells);
  constexpr size_t kCellRow = sizeof(Cell) * Video::kColumns;
  bool whole = false;
  bool cellCopied[Video::kRows] = {}, pixelCopied[Video::kHeight] = {};
  uint32_t sequence = 0;
  // An odd number uses up an attempt without any wait, so a read during a long write fails quickly
  // instead of holding up the caller.
  for (int attempt = 0; attempt < 3 && !whole; ++attempt) {
    sequence = shared.sequence.load(std::memory_order_acquire);
    if (sequence & 1) continue;
    // Nothing published since the last read: nothing to copy.
    if (known_ && sequence == lastSequence_) return true;
    // The rows are chosen by this copy of the stamps, not by the shared ones, so the stamp that
    // caused a row to be copied is also the one remembered as seen.
    std::memcpy(static_cast<void*>(&s), static_cast<const void*>(&shared), kHead);
    copied_ += kHead;
    for (int row = 0; row < Video::kRows; ++row) {
      cellCopied[row] = !known_ || s.cellRowFrame[row] != cellSeen_[row];
      if (!cellCopied[row]) continue;
      std::memcpy(&s.cells[row * Video::kColumns], &shared.cells[row * Video::kColumns], kCellRow);
      copied_ += kCellRow;
    }
    for (int y = 0; y < Video::kHeight; ++y) {
      pixelCopied[y] = s.mode == kModeGraphics && (!known_ || s.pixelRowFrame[y] != pixelSeen_[y]);
      if (!pixelCopied[y]) continue;
      std::memcpy(&s.pixels[y * Video::kWidth], &shared.pixels[y * Video::kWidth], Video::kWidth);
      copied_ += Video::kWidth;
    }
    // The fence keeps the second load of the sequence after the copies. If the copy began at 6 and
    // the number is now 7 or 8, the rows may mix two frames and the attempt does not count.
    std::atomic_thread_fence(std::memory_order_acquire);
    whole = shared.sequence.load(std::memory_order_relaxed) == sequence;
  }
  // Up to here only the staging and the byte count have changed, so a failure leaves the video and
  // the seen stamps as they were.
  if (!whole || s.magic != kScreenMagic || s.version != kScreenVersion) return false;
  // Rows taken are seen only once the copy proved whole; a torn row is copied again.
  for (int row = 0; row < Video::kRows; ++row) {
    if (cellCopied[row]) cellSeen_[row] = s.cellRowFrame[row];
  }
  for (int y = 0; y < Video::kHeight; ++y) {
    if (pixelCopied[y]) pixelSeen_[y] = s.pixelRowFrame[y];
  }
  int mode = s.mode;
  if (mode != kModeColourText && mode != kModeMonoText && mode != kModeGraphics)
    mode = kModeColourText;
  // A new mode clears the parent's video: every row is given again from the staging,
  // which holds all of them.
  const bool all = !known_ || video.mode() != mode;
  if (video.mode() != mode) video.setMode(mode);
  known_ = true;
  lastSequence_ = sequence;
  video.setBrightBackground(s.brightBackground != 0);
  // The mask keeps six bits whatever the other process wrote: 0xFF arrives as 0x3F.
  for (int reg = 0; reg < 16; ++reg) video.setPalette(reg, s.palette[reg] & 0x3F);
  for (int row = 0; row < Video::kRows; ++row) {
    if (!all && !cellCopied[row]) continue;
    for (int column = 0; column < Video::kColumns; ++column) {
      video.setCell(column, row, s.cells[row * Video::kColumns + column]);
    }
  }
  if (mode == kModeGraphics) {
    for (int y = 0; y < Video::kHeight; ++y) {
      if (!all && !pixelCopied[y]) continue;
      video.setPixels(0, y, std::span<const uint8_t>(&s.pixels[y * Video::kWidth], Video::kWidth));
    }
  }
  video.setCursor(s.cursorColumn, s.cursorRow);
  video.setCursorVisible(s.cursorVisible != 0);
  return true;
}

// A fresh reader has seen no stamps, so this takes the whole screen and allocates a staging buffer
// on each call. Repeated reads are cheaper through one ScreenReader.
bool receive(const SharedScreen& shared, Video& video) {
  return ScreenReader().read(shared, video);
}

// A full socket gives an errno value instead of a wait, and MSG_NOSIGNAL makes a closed peer an
// EPIPE instead of a signal that would end the program. The receiver gets its own duplicate of the
// descriptor; the caller still has to close this one.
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

bool peerGone(int socket) {
  pollfd fd{socket, POLLIN | POLLRDHUP, 0};
  int ready;
  while ((ready = ::poll(&fd, 1, 0)) < 0 && errno == EINTR) {
  }
  // POLLIN alone means a message is waiting, which does not count as gone.
  return ready == 1 && (fd.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL));
}

// The message and the descriptor are handed over only on success. On an error `message` is
// untouched, `*descriptor` is -1, and a descriptor that came is closed as `wanted` goes out of
// scope.
int receiveMessage(int socket, Message& message, int* descriptor) {
  if (descriptor) *descriptor = -1;
  Message received{};
  UniqueFd wanted;
  iovec data{&received, sizeof received};
  msghdr header{};
  header.msg_iov = &data;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t n;
  do {
    // Close-on-exec is set as the descriptor arrives, so a child started by another thread at that
    // moment cannot inherit it.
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
      // Owned at once, so that a surplus descriptor is closed at the end of this pass.
      UniqueFd came(fd);
      if (descriptor && !wanted.valid()) wanted = std::move(came);
    }
  }
  int error = 0;
  if (n == 0) {
    // An empty datagram reads as 0 as well as the end does: only a hang-up (every
    // holder of the other end gone, or its sending shut down) is the end.
    error = peerGone(socket) ? EPIPE : EBADMSG;
  } else if (n != static_cast<ssize_t>(sizeof received) || (header.msg_flags & MSG_TRUNC)) {
    error = EBADMSG;
  }
  if (error != 0) return error;
  if (descriptor) *descriptor = wanted.release();
  message = received;
  return 0;
}

}  // namespace pc::attach
