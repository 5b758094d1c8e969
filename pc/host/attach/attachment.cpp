/*
 * Joins the offer, the screen reader and the key sink into one attached program as the window sees
 * it. service() takes what the program sent, then reads its screen if a change is unread and the
 * read limit allows; waitBound() tells the caller how long it may sleep before a postponed read is
 * due. Input goes the other way through the sink, without waiting for service().
 */
#include "pc/host/attach/attachment.h"

#include <algorithm>
#include <utility>

namespace pc::window {

namespace {

// The attached program's input sink: keys, Shift and Ctrl-Break go over its channel,
// straight from the window's events.
class AttachedKeys final : public KeySink {
 public:
  explicit AttachedKeys(ScreenOffer& offer) : offer_(offer) {}
  void push(KeyPress key) override {
    offer_.send({attach::MessageType::Key, static_cast<uint8_t>(key.shift), key.code});
  }
  void setShiftHeld(bool held) override {
    if (held == shift_) return;
    shift_ = held;
    offer_.send({attach::MessageType::Shift, static_cast<uint8_t>(held)});
  }
  bool shiftHeld() const override { return shift_; }
  void signalBreak() override { offer_.send({attach::MessageType::Break}); }

 private:
  ScreenOffer& offer_;
  bool shift_ = false;
};

}  // namespace

// The sink keeps a reference to offer_, which is declared first and so outlives it.
Attachment::Attachment()
    : screen_(std::make_unique<Video>()), keys_(std::make_unique<AttachedKeys>(offer_)) {
  screen_->setMode(kModeColourText);
}

Attachment::~Attachment() = default;

int Attachment::open(std::function<void()> notify) {
  const int error = offer_.open(std::move(notify));
  open_ = error == 0;
  return error;
}

void Attachment::childStarted(attach::PeerRules rules) {
  offer_.closeChildEnd();
  offer_.setPeerRules(std::move(rules));
}

void Attachment::service(uint64_t nowMs) {
  if (!open_) return;
  offer_.service();
  if (!offer_.attached()) reader_.forget();  // the next program brings a screen of its own
  if (offer_.takeChanged()) unread_ = true;
  // reads_[0] is the older of the last two reads. With reads at 100 and 105, a change at 110 waits
  // until 116, and the times kept are then 105 and 116.
  if (unread_ && offer_.showing() && nowMs >= reads_[0] + kFrameMs) {
    unread_ = false;
    std::copy(reads_ + 1, reads_ + kReadsPerFrame, reads_);
    reads_[kReadsPerFrame - 1] = nowMs;
    if (reader_.read(offer_.screen(), *screen_)) onScreen_ = true;
  }
  if (!offer_.showing()) onScreen_ = unread_ = false;  // a Show brings a read anew
}

int Attachment::waitBound(int waitMs, uint64_t nowMs) const {
  if (!unread_) return waitMs;
  const uint64_t due = reads_[0] + kFrameMs;
  const int left = due > nowMs ? static_cast<int>(due - nowMs) : 0;
  // A negative wait means for ever, and std::min would wrongly prefer it to the time left.
  return waitMs < 0 ? left : std::min(waitMs, left);
}

void Attachment::close(int graceMs) {
  if (!offer_.attached()) return;
  offer_.send({attach::MessageType::Close});
  offer_.waitForDetach(graceMs);
}

}  // namespace pc::window
