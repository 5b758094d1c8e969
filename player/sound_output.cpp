#include "player/sound_output.h"

#include <SDL.h>

#include <chrono>
#include <cstring>

namespace player {

namespace {

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A null output that fell this far behind (the program was stopped) starts afresh
// instead of catching up in one go.
constexpr uint64_t kLongestCatchUpMs = 5000;

}  // namespace

SoundOutput::~SoundOutput() { close(); }

int SoundOutput::bufferFramesFor(int rate) {
  int frames = 1024;
  while (frames > 64 && static_cast<int64_t>(frames) * 44100 > static_cast<int64_t>(1024) * rate) {
    frames /= 2;
  }
  return frames;
}

void SoundOutput::open(int rate, bool useDevice, Fill fill, void* context) {
  close();
  fill_ = fill;
  context_ = context;
  rate_ = rate;
  useDevice_ = useDevice;
  bufferFrames_ = bufferFramesFor(rate);
  why_.clear();
  driver_.clear();
}

void SoundOutput::openDevice() {
  if (!useDevice_) {
    why_ = "no sound device wanted";
    return;
  }
  // The player owns the terminal's signals; SDL must not take them over.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why_ = std::string("no sound device (") + SDL_GetError() + ")";
    return;
  }
  sdlStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames_);
  want.callback = deviceCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: the device gets the stream exactly as rendered, or SDL
  // converts it for a device that differs.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    why_ = std::string("no sound device (") + SDL_GetError() + ")";
    return;
  }
  bufferFrames_ = have.samples;
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "sound device";
}

void SoundOutput::deviceCallback(void* self, uint8_t* stream, int length) {
  auto* output = static_cast<SoundOutput*>(self);
  int frames = length / static_cast<int>(2 * sizeof(int16_t));
  output->fill_(output->context_, reinterpret_cast<int16_t*>(stream), frames, steadyMs());
}

void SoundOutput::start(uint64_t nowMs) {
  if (started_) return;
  started_ = true;
  // The device is opened only now and set going at once: a device opened earlier
  // would play silence of its own (a disk driver would write it) before the song.
  openDevice();
  if (device_ == 0) nullBuffer_.assign(static_cast<size_t>(bufferFrames_) * 2, 0);
  startMs_ = nowMs;
  pumpedMs_ = nowMs;
  buffersTaken_ = 0;
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 0);
  } else {
    pump(nowMs);
  }
}

void SoundOutput::pump(uint64_t nowMs) {
  if (!started_ || device_ != 0) return;
  if (nowMs > pumpedMs_ + kLongestCatchUpMs) {
    startMs_ = nowMs;
    buffersTaken_ = 0;
  }
  pumpedMs_ = nowMs;
  // Buffer k is taken when its time comes, the first one at once, as a device would.
  uint64_t due = (nowMs - startMs_) * static_cast<uint64_t>(rate_) /
                     (1000 * static_cast<uint64_t>(bufferFrames_)) + 1;
  while (buffersTaken_ < due) {
    double at = static_cast<double>(startMs_) +
                static_cast<double>(buffersTaken_) * bufferFrames_ * 1000.0 / rate_;
    fill_(context_, nullBuffer_.data(), bufferFrames_, at);
    ++buffersTaken_;
  }
}

double SoundOutput::clockMs() const {
  return device_ != 0 ? steadyMs() : static_cast<double>(pumpedMs_);
}

void SoundOutput::lock() {
  if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SoundOutput::unlock() {
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SoundOutput::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlStarted_ = false;
  }
  nullBuffer_.clear();
  started_ = false;
}

}  // namespace player
