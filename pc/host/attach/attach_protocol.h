#pragma once
// One PC, one screen: a stand-in PC program that the window host runs as a child shows
// its screen in the parent's window instead of on the child's pseudo-terminal.
//
// The offer. The window host starts every child (through the command interpreter) with
// one inherited descriptor, the meeting socket, named with the pseudo-terminal it gives
// the child in the variable PC_ATTACH ("<descriptor>:<terminal device number>"). The
// first stand-in PC program to start under it consumes the offer: it removes the
// variable and keeps the descriptor from its own children, whether it attaches or not,
// so an offer is taken once. It attaches only when it would otherwise open a window of
// its own and its standard input is that pseudo-terminal: a program started inside
// another terminal (a terminal emulator, a multiplexer) run in the window stays there,
// and an offer inherited from a parent that has gone fails at the first message.
//
// Attaching. The child sends Hello with one end of a new socket pair of its own; the
// parent answers on it, Accepted with the shared screen (a sealed memfd the child maps
// and writes), or Refused when another program is attached already. The child then
// presents by copying its video state into the shared screen and sending Changed; the
// parent sends keys (BIOS codes), Shift, Ctrl-Break and Close. Hide and Show bracket a
// program the child runs itself (its pseudo-terminal screen shows meanwhile; a stand-in
// PC program there is told to use the terminal, so no second window opens); Detach,
// or the socket closing, ends the attachment, and the pseudo-terminal screen shows
// again with whatever was written to it meanwhile.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/video.h"

namespace pc::attach {

inline constexpr const char* kOfferVariable = "PC_ATTACH";

// clang-format off
enum class MessageType : uint8_t {
  Hello = 1, Accepted, Refused,       // meeting; Hello and Accepted carry a descriptor
  Changed, Show, Hide, Detach,        // child to parent
  Key, Shift, Break, Close,           // parent to child
};
// clang-format on

struct Message {
  MessageType type;
  uint8_t flag = 0;   // Key: Shift held with it; Shift: held
  uint16_t code = 0;  // Key: the BIOS key code
};

inline constexpr uint32_t kScreenMagic = 0x50435343;  // "PCSC"
inline constexpr uint32_t kScreenVersion = 2;

// The video state as the child last presented it. The child writes it under `sequence`
// (odd while it writes); the parent copies it when the sequence is even and unchanged
// across the copy. The child writes only what changed, and stamps each text row and
// each pixel row it wrote with the number of the frame (`frame`, counted by the child)
// that wrote it, so the parent copies only rows whose stamps it has not seen. Every
// field is checked by the parent as it reads it.
struct SharedScreen {
  uint32_t magic;
  uint32_t version;
  std::atomic<uint32_t> sequence;
  uint32_t frame;
  uint8_t mode;
  uint8_t brightBackground;
  uint8_t cursorVisible;
  uint8_t cursorColumn, cursorRow;
  uint8_t palette[16];
  uint32_t cellRowFrame[Video::kRows];
  uint32_t pixelRowFrame[Video::kHeight];
  Cell cells[Video::kCells];
  uint8_t pixels[Video::kWidth * Video::kHeight];
};

// Copies what changed in `video` (its damage) into the shared screen (the child's side).
void publish(const Video& video, SharedScreen& screen);

// The parent's side: reads what the child published since the last read into a video
// of the parent's own, whose damage then tells the renderer what changed. It copies
// into one buffer made once, and copies nothing when nothing was published since.
class ScreenReader {
 public:
  ScreenReader();
  ~ScreenReader();
  // False when the child never published or kept writing meanwhile (nothing changes
  // then; the next read tries again).
  bool read(const SharedScreen& shared, Video& video);
  // The next read is of another program's screen: everything is read again.
  void forget() { known_ = false; }
  // Bytes copied out of the shared memory by the last read.
  size_t lastCopied() const { return copied_; }

 private:
  std::unique_ptr<SharedScreen> staging_;
  uint32_t cellSeen_[Video::kRows] = {};
  uint32_t pixelSeen_[Video::kHeight] = {};
  uint32_t lastSequence_ = 0;
  bool known_ = false;  // a read has succeeded: the staging holds every row
  size_t copied_ = 0;
};

// The whole shared screen into `video`, marking what changed; false when the child
// never published or kept writing meanwhile.
bool receive(const SharedScreen& screen, Video& video);

// A message with at most one descriptor. 0 or an errno value.
int sendMessage(int socket, Message message, int descriptor = -1);
// The next message, non-blocking: 0, EAGAIN when none waits, EPIPE when the other side
// has hung up (nothing more can come), EBADMSG for a message of the wrong size (an empty
// one among them), to be skipped, or another errno value. `descriptor` gets a descriptor
// that came with it (or -1); others are closed.
int receiveMessage(int socket, Message& message, int* descriptor = nullptr);
// True when nothing more can come on `socket`: every holder of the other end has closed
// it or shut its sending down.
bool peerGone(int socket);

}  // namespace pc::attach
