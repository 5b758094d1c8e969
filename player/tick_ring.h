#pragma once
// The song's rendered ticks on their way to the sound device: their samples end to end
// on one stream of stereo frames, and for each tick the song's state at it (libxmp's
// frame info, with only the channels the song has) and the stream frame its first
// sample is at. Made at full size when the song opens; adding a tick, reading samples
// back and dropping what lies ahead never allocate, so that the sound device's own
// thread can fill from it.

#include <xmp.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace player {

class TickRing {
 public:
  // Ticks kept: more than the samples hold at the fastest tempo a module can set.
  static constexpr int kTicks = 64;

  // A ring of `frames` stereo frames (at least the longest tick libxmp renders) for a
  // song of `channels` channels: the state of the channels after them is not kept.
  explicit TickRing(int frames, int channels = XMP_MAX_CHANNELS);

  int capacity() const { return capacity_; }
  // The stream frame after the latest sample, and the oldest one still held.
  uint64_t end() const { return end_; }
  uint64_t begin() const { return end_ > static_cast<uint64_t>(capacity_) ? end_ - capacity_ : 0; }

  // Adds a tick at end(): its state and its samples, interleaved left/right.
  void push(const xmp_frame_info& frame, std::span<const int16_t> samples);
  // Copies `count` frames from stream frame `from` on (all within begin() to end()).
  void copy(uint64_t from, int count, int16_t* to) const;

  // The tick that holds stream frame `frame`: the latest one starting at or before it,
  // or the oldest held when all start later. -1 when none is held.
  int64_t tickAt(uint64_t frame) const;
  // Whether tick `number` is still held, and its state and start.
  bool holds(int64_t number) const;
  // The song's state at tick `number`; the channels not kept read as zero.
  void frame(int64_t number, xmp_frame_info& to) const;
  uint64_t start(int64_t number) const { return slot(number).start; }

  // Forgets everything from stream frame `frame` on (at most end()): the ticks that
  // start there or later and their samples. The next tick is added at `frame`.
  void dropFrom(uint64_t frame);

 private:
  // The frame info up to its channels; each tick's channels are kept in channelInfo_.
  static constexpr size_t kHeadSize = offsetof(xmp_frame_info, channel_info);
  struct Slot {
    unsigned char head[kHeadSize];
    uint64_t start;
  };
  static size_t index(int64_t number) { return static_cast<size_t>(number % kTicks); }
  const Slot& slot(int64_t number) const { return slots_[index(number)]; }

  int capacity_;
  int channels_;
  std::vector<int16_t> samples_;
  std::vector<Slot> slots_;
  std::vector<xmp_channel_info> channelInfo_;  // kTicks x channels_
  uint64_t end_ = 0;
  // The ticks held are numbered oldest_ to added_ - 1, at most kTicks of them.
  uint64_t oldest_ = 0;
  uint64_t added_ = 0;
};

}  // namespace player
