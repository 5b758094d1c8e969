#pragma once
// The window's end of attaching while its child runs on the pseudo-terminal: the offer
// the child inherits (screen_offer.h), the attached program's screen read into a video
// of the window's own at most once a frame however many notices come, and the input
// sink that sends the window's keys over its channel.

#include <cstdint>
#include <functional>
#include <memory>

#include "pc/host/attach/screen_offer.h"
#include "pc/host/key_sink.h"
#include "pc/video.h"

namespace pc::window {

class Attachment {
 public:
  Attachment();
  ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  // The attached screen is read at most twice in any frame of the display (60 Hz): a
  // change after a quiet spell (a key's answer) is read at once, even just after an
  // animation's frame was, and a program that floods "changed" notices costs two reads
  // a frame, not a read a notice.
  static constexpr uint64_t kFrameMs = 16;
  static constexpr int kReadsPerFrame = 2;

  // Opens the offer; `notify` is called from its watcher thread when something waits.
  // 0 or an errno value; without an open offer nothing attaches.
  int open(std::function<void()> notify);
  // The descriptor the child inherits (-1 when not open); closed once the child runs,
  // with the rules for who may attach set from the child's terminal.
  int childEnd() const { return open_ ? offer_.childEnd() : -1; }
  void childStarted(attach::PeerRules rules);

  // Takes what waits on the offer (a program attaching, its notices, its end), and
  // reads its screen when a read is due. `nowMs` on the monotonic clock.
  void service(uint64_t nowMs);
  // `waitMs` (negative: for ever), shortened to when a read waiting now is due.
  int waitBound(int waitMs, uint64_t nowMs) const;

  // The attached program's screen is to be shown: it has presented a screen and not
  // left or hidden it since.
  bool showing() const { return onScreen_ && offer_.showing(); }
  // Input goes to the attached program (it is attached and not running a child).
  bool takesInput() const { return offer_.showing(); }
  Video& screen() { return *screen_; }
  KeySink& keys() { return *keys_; }

  // The window was closed: the attached program is told and given `graceMs` to go.
  void close(int graceMs);

 private:
  ScreenOffer offer_;
  bool open_ = false;
  attach::ScreenReader reader_;
  std::unique_ptr<Video> screen_;
  std::unique_ptr<KeySink> keys_;
  bool onScreen_ = false;                // a read of the attached screen succeeded
  bool unread_ = false;                  // it presented since the last read
  uint64_t reads_[kReadsPerFrame] = {};  // when the last reads were, the oldest first
};

}  // namespace pc::window
