#pragma once
// Where the sound goes: a PulseAudio server through libpulse (a large buffer that can be
// paused and dropped at once), other sound devices through SDL's audio subsystem
// (opened without video), 16-bit stereo, or, when there is none, a null output that
// takes the samples at the same pace, so that everything else goes on as with sound.
// Either way a fill function gives the samples: the device's thread calls it, the null
// output calls it from pump() on the program's own thread.
//
// The output counts stream frames: every frame the fill function gave, in order. It
// tells how far the listener has heard (played()), and a device that goes away mid-song
// is noticed and replaced by the null output until it is opened again.

#include <cstdint>
#include <string>
#include <vector>

#include "player/pulse_stream.h"

namespace player {

struct SdlAudio;

class SoundOutput {
 public:
  // Gives up to `frames` interleaved stereo frames; how many it gave. A device plays
  // silence for the rest.
  using Fill = int (*)(void* context, int16_t* samples, int frames);

  SoundOutput() = default;
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // SDL's buffer for a rate: 1,024 frames at 44,100 Hz and the same time (or less) at
  // other rates, so that a key is heard within a buffer or two.
  static int bufferFramesFor(int rate);

  // Sets the output up for `rate` (with `useDevice` false the null output). Nothing is
  // opened or filled before start().
  void open(int rate, bool useDevice, Fill fill, void* context);
  bool hasDevice() const { return pulse_.isOpen() || device_ != 0; }
  // Why there is no device ("no sound device: ..."), empty with one.
  const std::string& why() const { return why_; }
  // The device's driver ("pulseaudio", "alsa", "disk"), empty without one.
  const std::string& driver() const { return driver_; }
  int rate() const { return rate_; }
  // What the device holds at most, in frames.
  int bufferFrames() const;

  // Opens the sound device (without one: the null output) and starts taking samples;
  // `nowMs` is the program's clock (the null output's pace). why() and driver() are
  // known from then on.
  void start(uint64_t nowMs);
  // Call often: the null output takes the samples due by `nowMs`, and a device that
  // went away is noticed (its samples go on at the null output's pace).
  void pump(uint64_t nowMs);
  // The device went away mid-song and is not back.
  bool lost() const { return lost_; }
  // Tries a lost device again; true when it plays again.
  bool reopen();

  // The calls below want the lock: the device's thread does not fill meanwhile.
  void lock();
  void unlock();
  // Stream frames given so far, and heard so far.
  uint64_t written() const;
  uint64_t played() const;
  // A paused device plays nothing and takes nothing; it goes on with what it held.
  void setPaused(bool paused);
  // Drops what the device holds and has not played, where it can (the sound server);
  // the stream frame the next one given goes to, at most `given` (the frames the fill
  // function gave so far).
  uint64_t dropQueued(uint64_t given);
  // Takes what the device wants now (after dropQueued()).
  void refill();

  void close();

 private:
  static void deviceCallback(void* self, uint8_t* stream, int length);
  void openDevice();
  bool openPulse();
  bool openSdl();
  void closeDevice();
  // Marks a buffer given at `clockMs`: `frames` of it from the stream.
  void given(int frames, double clockMs);
  double clockMs() const;

  Fill fill_ = nullptr;
  void* context_ = nullptr;
  PulseStream pulse_;
  const SdlAudio* sdl_ = nullptr;  // SDL's calls, once an SDL device was tried
  uint32_t device_ = 0;
  bool sdlStarted_ = false;
  bool useDevice_ = true;
  bool lost_ = false;
  bool paused_ = false;
  std::string why_;
  std::string driver_;
  int rate_ = 44100;
  int bufferFrames_ = 1024;
  bool started_ = false;
  // SDL's device and the null output: what was given, and the latest buffer's start,
  // length and time, from which the frame heard now follows.
  uint64_t written_ = 0;
  uint64_t lastStart_ = 0;
  int lastLength_ = 0;
  double lastClockMs_ = 0;
  // A device opened again starts its own count of frames at this stream frame.
  uint64_t base_ = 0;
  // The null output's pace: when it started and how many buffers it has taken.
  uint64_t startMs_ = 0;
  uint64_t buffersTaken_ = 0;
  uint64_t pumpedMs_ = 0;
  uint64_t pausedMs_ = 0;  // when the null output was paused: its clock stands still
  std::vector<int16_t> nullBuffer_;
};

}  // namespace player
