#include "player/playback.h"

#include <algorithm>
#include <cstring>

namespace player {

Playback::Playback(Decoder& decoder, int rate, bool useDevice)
    : decoder_(decoder), ring_(static_cast<size_t>(kRingFrames) * 2, 0) {
  output_.open(rate, useDevice, fillThunk, this);
}

Playback::~Playback() { output_.close(); }

void Playback::fillThunk(void* self, int16_t* samples, int frames, double clockMs) {
  static_cast<Playback*>(self)->fill(samples, frames, clockMs);
}

void Playback::fill(int16_t* samples, int frames, double clockMs) {
  lastStart_ = written_;
  lastClockMs_ = clockMs;
  anyBuffer_ = true;
  int done = 0;
  while (done < frames && !paused_ && !songOver_) {
    if (pendingAt_ >= pending_.size()) {
      if (!decoder_.renderTick()) {
        songOver_ = true;
        songEnd_ = written_ + static_cast<uint64_t>(done);
        break;
      }
      std::span<const int16_t> tick = decoder_.tickSamples();
      pending_.assign(tick.begin(), tick.end());
      pendingAt_ = 0;
      ticks_.push_back(Tick{decoder_.frame(), written_ + static_cast<uint64_t>(done)});
      continue;
    }
    size_t take = std::min(pending_.size() - pendingAt_,
                           static_cast<size_t>(frames - done) * 2);
    std::memcpy(samples + static_cast<size_t>(done) * 2, pending_.data() + pendingAt_,
                take * sizeof(int16_t));
    pendingAt_ += take;
    done += static_cast<int>(take / 2);
  }
  // Paused, or the song is over: silence for the rest.
  std::memset(samples + static_cast<size_t>(done) * 2, 0,
              static_cast<size_t>(frames - done) * 2 * sizeof(int16_t));
  keep(samples, frames);
  written_ += static_cast<uint64_t>(frames);
  // Ticks that left the ring can never be heard again; the latest stays.
  uint64_t oldest = written_ > kRingFrames ? written_ - kRingFrames : 0;
  while (ticks_.size() > 1 && ticks_[1].start <= oldest) ticks_.pop_front();
}

void Playback::keep(const int16_t* samples, int frames) {
  for (int i = 0; i < frames; ++i) {
    size_t at = static_cast<size_t>((ringEnd_ + static_cast<uint64_t>(i)) % kRingFrames) * 2;
    ring_[at] = samples[i * 2];
    ring_[at + 1] = samples[i * 2 + 1];
  }
  ringEnd_ += static_cast<uint64_t>(frames);
}

uint64_t Playback::playingAt(double clockMs) const {
  if (!anyBuffer_) return 0;
  double since = std::max(0.0, clockMs - lastClockMs_);
  auto into = static_cast<uint64_t>(since * output_.rate() / 1000.0);
  uint64_t length = written_ - lastStart_;
  return lastStart_ + std::min(into, length);
}

void Playback::togglePause() {
  output_.lock();
  paused_ = !paused_;
  output_.unlock();
}

void Playback::dropQueued() { pendingAt_ = pending_.size(); }

void Playback::previousOrder() {
  steer([](Decoder& decoder) { decoder.previousOrder(); });
}

void Playback::nextOrder() {
  steer([](Decoder& decoder) { decoder.nextOrder(); });
}

void Playback::setVolume(int percent) {
  steer([percent](Decoder& decoder) { decoder.setVolume(percent); }, Queued::Keep);
}

void Playback::heard(Heard& result) {
  double clock = output_.clockMs();
  output_.lock();
  uint64_t now = playingAt(clock);
  result.position = now;
  result.paused = paused_;
  result.ended = songOver_ && now >= songEnd_ && written_ > songEnd_;
  // The tick that holds the playing frame: the last one starting at or before it.
  const Tick* tick = nullptr;
  for (const Tick& t : ticks_) {
    if (t.start > now) break;
    tick = &t;
  }
  if (tick) {
    result.frame = tick->frame;
  } else if (ticks_.empty()) {
    result.frame = decoder_.frame();
  } else {
    result.frame = ticks_.front().frame;
  }
  // The output up to the playing frame, the latest kHeardFrames of it.
  uint64_t end = std::min(now, ringEnd_);
  uint64_t begin = end > kHeardFrames ? end - kHeardFrames : 0;
  if (ringEnd_ > kRingFrames) begin = std::max(begin, ringEnd_ - kRingFrames);
  result.output.resize(static_cast<size_t>(end - begin) * 2);
  for (uint64_t f = begin; f < end; ++f) {
    size_t from = static_cast<size_t>(f % kRingFrames) * 2;
    size_t to = static_cast<size_t>(f - begin) * 2;
    result.output[to] = ring_[from];
    result.output[to + 1] = ring_[from + 1];
  }
  output_.unlock();
}

}  // namespace player
