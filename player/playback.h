#pragma once
// The song on its way to the listener. The sound output asks for one buffer at a time;
// each is filled with the decoder's ticks as they come, and every tick is remembered
// with its song state and where its samples start in the stream. The program's thread
// then asks what is heard now: the tick the device plays at this moment (from the
// output's consumption, at most one buffer off) and the output just played, so that
// what is seen is what is heard.

#include <xmp.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "player/decoder.h"
#include "player/sound_output.h"

namespace player {

// What the listener hears now, copied out for the program's thread.
struct Heard {
  xmp_frame_info frame{};       // the song's state at the heard tick
  std::vector<int16_t> output;  // the latest output played, interleaved, oldest first
  uint64_t position = 0;        // frames played so far
  bool ended = false;           // the song's last sample has been played
  bool paused = false;
};

class Playback {
 public:
  // Frames of output kept for the heard moment (at least 2,048 are handed on).
  static constexpr int kRingFrames = 8192;
  static constexpr int kHeardFrames = 2048;

  // The decoder must have started at `rate`.
  Playback(Decoder& decoder, int rate, bool useDevice);
  ~Playback();

  const SoundOutput& output() const { return output_; }
  int rate() const { return output_.rate(); }

  void start(uint64_t nowMs) { output_.start(nowMs); }
  // Gives the null output its due buffers; call often.
  void pump(uint64_t nowMs) { output_.pump(nowMs); }

  // Steering. What changes the decoding is heard at once: what was decoded and queued
  // before it is dropped (see steer()).
  void togglePause();
  void previousOrder();
  void nextOrder();
  void setVolume(int percent);

  void heard(Heard& result);

 private:
  struct Tick {
    xmp_frame_info frame;
    uint64_t start;  // the stream frame its first sample is at
  };
  // What becomes of the samples decoded before a change and not yet played.
  enum class Queued {
    Drop,  // dropped: the change is heard at once (a new position, a muted channel)
    Keep,  // played first: the change follows without a jump (the volume)
  };
  // The one way to change what is decoded: runs `change` on the decoder while the
  // output cannot fill, and drops what was queued before it unless told to keep it.
  // Steering methods are one call of it.
  template <class Change>
  void steer(Change&& change, Queued queued = Queued::Drop) {
    output_.lock();
    change(decoder_);
    if (queued == Queued::Drop) dropQueued();
    output_.unlock();
  }
  // Forgets the decoded samples not yet handed to the output (under the output's lock).
  void dropQueued();
  static void fillThunk(void* self, int16_t* samples, int frames, double clockMs);
  void fill(int16_t* samples, int frames, double clockMs);
  void keep(const int16_t* samples, int frames);
  // The frame of the stream being played at `clockMs`.
  uint64_t playingAt(double clockMs) const;

  Decoder& decoder_;
  SoundOutput output_;
  // Filled by the output (under its lock).
  std::deque<Tick> ticks_;
  std::vector<int16_t> pending_;  // samples of the current tick not yet handed over
  size_t pendingAt_ = 0;
  uint64_t written_ = 0;          // frames handed to the output
  uint64_t lastStart_ = 0;        // where the latest buffer starts
  double lastClockMs_ = 0;        // when it was handed over
  bool anyBuffer_ = false;
  bool songOver_ = false;
  uint64_t songEnd_ = 0;          // the stream frame after the song's last sample
  bool paused_ = false;
  std::vector<int16_t> ring_;     // the latest kRingFrames frames handed over
  uint64_t ringEnd_ = 0;
};

}  // namespace player
