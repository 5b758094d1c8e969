#pragma once
// The song on its way to the listener. The decoder's ticks are rendered into a fixed
// ring as the sound output asks for samples, each with its song state and where its
// samples start in the stream; the output plays them from there. The program's thread
// asks what is heard now: the tick the device plays at this moment (from the device's
// play position) and the output just played, so that what is seen is what is heard.
// Nothing is allocated on the sound device's thread.

#include <xmp.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "player/decoder.h"
#include "player/sound_output.h"
#include "player/tick_ring.h"

namespace player {

// What the listener hears now, copied out for the program's thread.
struct Heard {
  xmp_frame_info frame{};       // the song's state at the heard tick
  std::vector<int16_t> output;  // the latest output played, interleaved, oldest first
  uint64_t position = 0;        // frames played so far
  bool ended = false;           // the song's last sample has been played
  bool paused = false;
  bool soundLost = false;  // the sound device went away; the song goes on silently
};

class Playback {
 public:
  // Frames of output handed on as heard (fewer only at the song's start).
  static constexpr int kHeardFrames = 2048;

  // The decoder must have started at `rate`.
  Playback(Decoder& decoder, int rate, bool useDevice);
  ~Playback();

  const SoundOutput& output() const { return output_; }
  int rate() const { return output_.rate(); }

  void start(uint64_t nowMs) { output_.start(nowMs); }
  // Gives the null output its due samples and notices a lost device; call often.
  void pump(uint64_t nowMs) { output_.pump(nowMs); }

  // Steering. What changes where the song is is heard at once: what was decoded and
  // queued before it is dropped (see steer()). Resuming tries a lost device again.
  void togglePause();
  void setPaused(bool paused);
  void previousOrder();
  void nextOrder();
  void setVolume(int percent);
  void setSeparation(int percent);
  void setChannelMuted(int channel, bool muted);
  // The channels muted now.
  std::bitset<XMP_MAX_CHANNELS> mutedChannels();
  void setLoop(bool on);
  // These change where the song goes; a song that had run out of ticks goes on.
  void seekTo(int ms);
  void setSequence(int index);

  void heard(Heard& result);

 private:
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
  // Forgets what was rendered and not yet played, in the ring and in the device, and
  // fills the device anew (under the output's lock).
  void dropQueued();
  // Decodes the next tick into the ring; false once the song is over.
  bool renderTick();
  static int fillThunk(void* self, int16_t* samples, int frames);
  int fill(int16_t* samples, int frames);

  Decoder& decoder_;
  TickRing ring_;
  // Filled by the output under its lock: the stream frames handed to it so far.
  uint64_t sent_ = 0;
  bool songOver_ = false;
  uint64_t songEnd_ = 0;  // the stream frame after the song's last sample
  bool paused_ = false;
  // Where the last steer that dropped what was queued goes on (a stream frame).
  uint64_t steeredAt_ = 0;
  SoundOutput output_;  // last: closed before the ring it fills from goes
};

}  // namespace player
