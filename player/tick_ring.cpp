/*
 * Two rings advance side by side: samples, found by stream frame modulo capacity_, and tick
 * states, found by tick number modulo kTicks. push() extends both, tickAt() leads from a stream
 * frame to a tick number, frame() and copy() read back, and dropFrom() rewinds both ends. The
 * counters keep growing and are reduced only when indexing. There is no lock inside, so a caller
 * with two threads must keep changes and reads apart.
 */
#include "player/tick_ring.h"

#include <algorithm>
#include <cstring>

namespace player {

TickRing::TickRing(int frames, int channels)
    : capacity_(std::max(frames, XMP_MAX_FRAMESIZE / 2)),
      channels_(std::clamp(channels, 0, XMP_MAX_CHANNELS)),
      samples_(static_cast<size_t>(capacity_) * 2, 0),
      slots_(kTicks, Slot{{}, 0}),
      channelInfo_(static_cast<size_t>(kTicks) * static_cast<size_t>(channels_)) {}

void TickRing::push(const xmp_frame_info& frame, std::span<const int16_t> samples) {
  auto frames = static_cast<int>(std::min(samples.size() / 2, static_cast<size_t>(capacity_)));
  const size_t at = index(static_cast<int64_t>(added_));
  Slot& s = slots_[at];
  std::memcpy(s.head, &frame, kHeadSize);
  std::copy_n(frame.channel_info, channels_,
              channelInfo_.data() + at * static_cast<size_t>(channels_));
  s.start = end_;
  ++added_;
  // The slot of the oldest tick has just been overwritten: the 65th push makes added_ 65 and
  // oldest_ 1.
  if (added_ - oldest_ > kTicks) oldest_ = added_ - kTicks;
  // Two pieces at most: up to the ring's end, then from its start.
  auto to = static_cast<int>(end_ % static_cast<uint64_t>(capacity_));
  // With a capacity of 1,000 and `to` at 900, 300 frames go as 100 at the end and 200 at the
  // start.
  int first = std::min(frames, capacity_ - to);
  std::memcpy(&samples_[static_cast<size_t>(to) * 2], samples.data(),
              static_cast<size_t>(first) * 2 * sizeof(int16_t));
  std::memcpy(samples_.data(), samples.data() + static_cast<size_t>(first) * 2,
              static_cast<size_t>(frames - first) * 2 * sizeof(int16_t));
  end_ += static_cast<uint64_t>(frames);
}

void TickRing::copy(uint64_t from, int count, int16_t* to) const {
  auto at = static_cast<int>(from % static_cast<uint64_t>(capacity_));
  int first = std::min(count, capacity_ - at);
  std::memcpy(to, &samples_[static_cast<size_t>(at) * 2],
              static_cast<size_t>(first) * 2 * sizeof(int16_t));
  std::memcpy(to + static_cast<size_t>(first) * 2, samples_.data(),
              static_cast<size_t>(count - first) * 2 * sizeof(int16_t));
}

void TickRing::frame(int64_t number, xmp_frame_info& to) const {
  const size_t at = index(number);
  std::memcpy(&to, slots_[at].head, kHeadSize);
  std::copy_n(channelInfo_.data() + at * static_cast<size_t>(channels_), channels_,
              to.channel_info);
  // Clears what an earlier use of `to` left in the channels not kept.
  std::fill(std::begin(to.channel_info) + channels_, std::end(to.channel_info), xmp_channel_info{});
}

bool TickRing::holds(int64_t number) const {
  return number >= static_cast<int64_t>(oldest_) && number < static_cast<int64_t>(added_);
}

int64_t TickRing::tickAt(uint64_t frame) const {
  if (added_ == oldest_) return -1;
  auto oldest = static_cast<int64_t>(oldest_);
  for (auto n = static_cast<int64_t>(added_) - 1; n > oldest; --n) {
    if (slot(n).start <= frame) return n;
  }
  return oldest;
}

void TickRing::dropFrom(uint64_t frame) {
  // A tick that began before `frame` stays, and the dropped numbers are given out again by push().
  frame = std::min(frame, end_);
  while (added_ > oldest_ && slot(static_cast<int64_t>(added_) - 1).start >= frame) --added_;
  end_ = frame;
}

}  // namespace player
