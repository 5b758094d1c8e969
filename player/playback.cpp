#include "player/playback.h"

#include <algorithm>

namespace player {

namespace {

// The ring holds what the device may hold (the server's buffer and its own latency),
// the heard output before it, and the longest tick.
int ringFramesFor(int rate) {
  return rate * 3 / 10 + Playback::kHeardFrames + XMP_MAX_FRAMESIZE / 2;
}

}  // namespace

Playback::Playback(Decoder& decoder, int rate, bool useDevice)
    : decoder_(decoder), ring_(ringFramesFor(rate), decoder.channels()) {
  output_.open(rate, useDevice, fillThunk, this);
}

Playback::~Playback() { output_.close(); }

int Playback::fillThunk(void* self, int16_t* samples, int frames) {
  return static_cast<Playback*>(self)->fill(samples, frames);
}

int Playback::fill(int16_t* samples, int frames) {
  int done = 0;
  while (done < frames) {
    if (sent_ >= ring_.end()) {
      if (!renderTick()) break;
      continue;
    }
    auto take = static_cast<int>(std::min<uint64_t>(ring_.end() - sent_, frames - done));
    ring_.copy(sent_, take, samples + static_cast<size_t>(done) * 2);
    sent_ += static_cast<uint64_t>(take);
    done += take;
  }
  return done;
}

bool Playback::renderTick() {
  if (songOver_) return false;
  if (!decoder_.renderTick()) {
    songOver_ = true;
    songEnd_ = ring_.end();
    return false;
  }
  ring_.push(decoder_.frame(), decoder_.tickSamples());
  return true;
}

void Playback::dropQueued() {
  uint64_t at = output_.dropQueued(sent_);
  sent_ = at;
  ring_.dropFrom(at);
  // A song that had run out of ticks goes on from its new place (or ends there again).
  songOver_ = false;
  steeredAt_ = at;
  // A paused device takes nothing until the resume: the first tick from the new place is
  // decoded now, so that the screen shows where the song stands.
  if (paused_) renderTick();
  output_.refill();
}

void Playback::togglePause() { setPaused(!paused_); }

void Playback::setPaused(bool paused) {
  output_.lock();
  bool retry = paused_ && !paused && output_.lost();
  paused_ = paused;
  output_.setPaused(paused_);
  output_.unlock();
  if (retry) output_.reopen();
}

void Playback::previousOrder() {
  steer([](Decoder& decoder) { decoder.previousOrder(); });
}

void Playback::nextOrder() {
  steer([](Decoder& decoder) { decoder.nextOrder(); });
}

void Playback::setVolume(int percent) {
  steer([percent](Decoder& decoder) { decoder.setVolume(percent); }, Queued::Keep);
}

void Playback::setSeparation(int percent) {
  steer([percent](Decoder& decoder) { decoder.setSeparation(percent); }, Queued::Keep);
}

void Playback::setChannelMuted(int channel, bool muted) {
  steer([channel, muted](Decoder& decoder) { decoder.setChannelMuted(channel, muted); });
}

std::bitset<XMP_MAX_CHANNELS> Playback::mutedChannels() {
  std::bitset<XMP_MAX_CHANNELS> muted;
  output_.lock();
  for (int channel = 0; channel < std::min(decoder_.channels(), XMP_MAX_CHANNELS); ++channel) {
    muted.set(channel, decoder_.channelMuted(channel));
  }
  output_.unlock();
  return muted;
}

void Playback::setLoop(bool on) {
  steer([on](Decoder& decoder) { decoder.setLoop(on); }, Queued::Keep);
}

void Playback::seekTo(int ms) {
  steer([ms](Decoder& decoder) { decoder.seekTo(ms); });
}

void Playback::setSequence(int index) {
  steer([index](Decoder& decoder) { decoder.setSequence(index); });
}

void Playback::heard(Heard& result) {
  result.output.reserve(static_cast<size_t>(kHeardFrames) * 2);
  // Under the lock only where things stand; the samples and the state are read after,
  // from parts of the ring the device does not fill until it has gone round.
  output_.lock();
  uint64_t now = output_.played();
  // Paused after a steer, a device that could not drop all it held (SDL's, the null
  // output) still holds samples from before it; the song stands where it goes on.
  if (paused_ && now < steeredAt_ && ring_.end() > steeredAt_) now = steeredAt_;
  result.position = now;
  result.paused = paused_;
  // A server's clock may stop a few frames short of the end it played (its own
  // latency, rounding): 5 ms of them count as played.
  result.ended = songOver_ && now + static_cast<uint64_t>(output_.rate() / 200) >= songEnd_;
  int64_t tick = ring_.tickAt(now);
  if (tick < 0) result.frame = decoder_.frame();
  uint64_t end = std::min(now, ring_.end());
  uint64_t begin = std::max(ring_.begin(), end > kHeardFrames ? end - kHeardFrames : 0);
  output_.unlock();
  result.soundLost = output_.lost();

  auto copyOut = [&] {
    if (tick >= 0) ring_.frame(tick, result.frame);
    result.output.resize(static_cast<size_t>(end - begin) * 2);
    ring_.copy(begin, static_cast<int>(end - begin), result.output.data());
  };
  copyOut();
  output_.lock();
  // The program's thread stood still for a turn of the ring: read it again, held.
  if (ring_.begin() > begin || (tick >= 0 && !ring_.holds(tick))) {
    tick = ring_.tickAt(now);
    begin = std::max(begin, ring_.begin());
    copyOut();
  }
  output_.unlock();
}

}  // namespace player
