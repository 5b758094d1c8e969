#pragma once
// Where the sound goes: the machine's sound device through SDL's audio subsystem (opened
// without video), 16-bit stereo, or, when there is none, a null output that takes the
// samples at the same pace, so that everything else goes on as with sound. Either way
// a fill function gives one buffer at a time: SDL calls it from its audio thread, the
// null output from pump() on the program's own thread.

#include <cstdint>
#include <string>
#include <vector>

namespace player {

class SoundOutput {
 public:
  using Fill = void (*)(void* context, int16_t* samples, int frames, double clockMs);

  SoundOutput() = default;
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // The buffer for a rate: 1,024 frames at 44,100 Hz and the same time (or less) at
  // other rates, so that a key is heard within a buffer or two.
  static int bufferFramesFor(int rate);

  // Sets the output up for `rate` (with `useDevice` false the null output). Nothing is
  // opened or filled before start().
  void open(int rate, bool useDevice, Fill fill, void* context);
  bool hasDevice() const { return device_ != 0; }
  // Why there is no device ("no sound device: ..."), empty with one.
  const std::string& why() const { return why_; }
  // The device's driver ("pulseaudio", "alsa", "disk"), empty without one.
  const std::string& driver() const { return driver_; }
  int rate() const { return rate_; }
  int bufferFrames() const { return bufferFrames_; }

  // Opens the sound device (without one: the null output) and starts taking buffers;
  // `nowMs` is the program's clock (the null output's pace). Why and driver() are known
  // from then on.
  void start(uint64_t nowMs);
  // The null output: fills every buffer due by `nowMs`. Nothing for a device.
  void pump(uint64_t nowMs);
  // The clock the fill function was handed its times in: the device's own, or the
  // program's clock as last pumped.
  double clockMs() const;

  // Keeps the fill function from running meanwhile (the device's lock).
  void lock();
  void unlock();

  void close();

 private:
  static void deviceCallback(void* self, uint8_t* stream, int length);
  void openDevice();

  Fill fill_ = nullptr;
  void* context_ = nullptr;
  uint32_t device_ = 0;
  bool sdlStarted_ = false;
  bool useDevice_ = true;
  std::string why_;
  std::string driver_;
  int rate_ = 44100;
  int bufferFrames_ = 1024;
  bool started_ = false;
  // The null output's pace: when it started and how many buffers it has taken.
  uint64_t startMs_ = 0;
  uint64_t buffersTaken_ = 0;
  uint64_t pumpedMs_ = 0;
  std::vector<int16_t> nullBuffer_;
};

}  // namespace player
