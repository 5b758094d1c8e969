#include "player/sound_output.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "player/sdl_audio.h"

namespace player {

namespace {

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A null output that fell this far behind (the program was stopped) starts afresh
// instead of catching up in one go.
constexpr uint64_t kLongestCatchUpMs = 5000;

// Whether the sound server is wanted: SDL_AUDIODRIVER unset, or naming it.
bool serverWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver || strcasecmp(driver, "pulseaudio") == 0 ||
         strcasecmp(driver, "pulse") == 0;
}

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
  written_ = lastStart_ = base_ = 0;
  lastLength_ = 0;
  lost_ = paused_ = false;
}

int SoundOutput::bufferFrames() const {
  return pulse_.isOpen() ? pulse_.bufferFrames() : bufferFrames_;
}

void SoundOutput::openDevice() {
  if (!useDevice_) {
    why_ = "no sound device wanted";
    return;
  }
  // The server directly: SDL's own way to it sends small pieces it cannot take back.
  if (serverWanted() && openPulse()) return;
  openSdl();
}

bool SoundOutput::openPulse() {
  base_ = written_;
  std::string why = pulse_.open(rate_, fill_, context_);
  if (!why.empty()) {
    why_ = "no sound device (" + why + ")";
    return false;
  }
  why_.clear();
  driver_ = "pulseaudio";
  if (paused_) pulse_.setCorked(true);
  return true;
}

bool SoundOutput::openSdl() {
  if (!sdl_) {
    std::string why;
    sdl_ = sdlAudio(why);
    if (!sdl_) {
      why_ = "no sound device (" + why + ")";
      return false;
    }
  }
  // The player owns the terminal's signals; SDL must not take them over.
  sdl_->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!sdlStarted_) {
    if (sdl_->initSubSystem(SDL_INIT_AUDIO) != 0) {
      why_ = std::string("no sound device (") + sdl_->getError() + ")";
      return false;
    }
    sdlStarted_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFramesFor(rate_));
  want.callback = deviceCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: the device gets the stream exactly as rendered, or SDL
  // converts it for a device that differs.
  device_ = sdl_->openAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    why_ = std::string("no sound device (") + sdl_->getError() + ")";
    return false;
  }
  why_.clear();
  bufferFrames_ = have.samples;
  const char* driver = sdl_->getCurrentAudioDriver();
  driver_ = driver ? driver : "sound device";
  sdl_->pauseAudioDevice(device_, paused_ ? 1 : 0);
  return true;
}

void SoundOutput::deviceCallback(void* self, uint8_t* stream, int length) {
  auto* output = static_cast<SoundOutput*>(self);
  int frames = length / static_cast<int>(2 * sizeof(int16_t));
  auto* samples = reinterpret_cast<int16_t*>(stream);
  int given = std::clamp(output->fill_(output->context_, samples, frames), 0, frames);
  std::memset(samples + static_cast<size_t>(given) * 2, 0,
              static_cast<size_t>(frames - given) * 2 * sizeof(int16_t));
  output->given(given, steadyMs());
}

void SoundOutput::given(int frames, double clockMs) {
  lastStart_ = written_;
  lastLength_ = frames;
  lastClockMs_ = clockMs;
  written_ += static_cast<uint64_t>(frames);
}

void SoundOutput::start(uint64_t nowMs) {
  if (started_) return;
  started_ = true;
  // The device is opened only now and set going at once: a device opened earlier
  // would play silence of its own (a disk driver would write it) before the song.
  pumpedMs_ = nowMs;
  openDevice();
  if (!hasDevice()) nullBuffer_.assign(static_cast<size_t>(bufferFrames_) * 2, 0);
  startMs_ = nowMs;
  buffersTaken_ = 0;
  pump(nowMs);
}

void SoundOutput::pump(uint64_t nowMs) {
  if (!started_) return;
  uint64_t previousMs = pumpedMs_;
  pumpedMs_ = nowMs;
  bool gone = pulse_.isOpen()
                  ? pulse_.failed()
                  : device_ != 0 && sdl_->getAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
  if (gone) {
    // What the device held is lost with it; the song goes on at the null output's pace.
    uint64_t at = written();
    closeDevice();
    written_ = lastStart_ = at;
    lastLength_ = 0;
    lost_ = true;
    why_ = "sound device lost";
    nullBuffer_.assign(static_cast<size_t>(bufferFrames_) * 2, 0);
    startMs_ = pausedMs_ = nowMs;
    lastClockMs_ = static_cast<double>(nowMs);
    buffersTaken_ = 0;
  }
  if (hasDevice() || paused_) return;
  if (nowMs > previousMs + kLongestCatchUpMs) {
    startMs_ = nowMs;
    buffersTaken_ = 0;
  }
  // Buffer k is taken when its time comes, the first one at once, as a device would.
  uint64_t due = (nowMs - startMs_) * static_cast<uint64_t>(rate_) /
                     (1000 * static_cast<uint64_t>(bufferFrames_)) +
                 1;
  while (buffersTaken_ < due) {
    double at = static_cast<double>(startMs_) +
                static_cast<double>(buffersTaken_) * bufferFrames_ * 1000.0 / rate_;
    int frames = std::clamp(fill_(context_, nullBuffer_.data(), bufferFrames_), 0, bufferFrames_);
    given(frames, at);
    ++buffersTaken_;
  }
}

bool SoundOutput::reopen() {
  if (!lost_) return false;
  // The way that was lost only: another driver tried now would speak on the terminal.
  if (!(driver_ == "pulseaudio" && !sdlStarted_ ? openPulse() : openSdl())) {
    why_ = "sound device lost";
    return false;
  }
  lost_ = false;
  return true;
}

double SoundOutput::clockMs() const {
  if (device_ != 0) return steadyMs();
  return static_cast<double>(paused_ ? pausedMs_ : pumpedMs_);
}

uint64_t SoundOutput::written() const {
  return pulse_.isOpen() ? base_ + pulse_.written() : written_;
}

uint64_t SoundOutput::played() const {
  if (pulse_.isOpen()) return base_ + pulse_.played();
  double since = std::max(0.0, clockMs() - lastClockMs_);
  auto into = static_cast<uint64_t>(since * rate_ / 1000.0);
  return lastStart_ + std::min(into, static_cast<uint64_t>(lastLength_));
}

void SoundOutput::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (pulse_.isOpen()) {
    pulse_.setCorked(paused);
  } else if (device_ != 0) {
    sdl_->pauseAudioDevice(device_, paused ? 1 : 0);
  } else if (paused) {
    pausedMs_ = pumpedMs_;
  } else {
    // The null output's pace goes on from where it stood, later by the pause.
    uint64_t pause = pumpedMs_ - std::min(pumpedMs_, pausedMs_);
    startMs_ += pause;
    lastClockMs_ += static_cast<double>(pause);
  }
}

uint64_t SoundOutput::dropQueued(uint64_t given) {
  if (!pulse_.isOpen()) return written_;
  uint64_t at = base_ + pulse_.flush();
  // The server's count may run a little past what it was given (silence it played
  // while it waited): the stream's count follows the fill function's.
  if (at > given) {
    base_ -= at - given;
    at = given;
  }
  return at;
}

void SoundOutput::refill() { pulse_.refill(); }

void SoundOutput::lock() {
  if (pulse_.isOpen()) {
    pulse_.lock();
  } else if (device_ != 0) {
    sdl_->lockAudioDevice(device_);
  }
}

void SoundOutput::unlock() {
  if (pulse_.isOpen()) {
    pulse_.unlock();
  } else if (device_ != 0) {
    sdl_->unlockAudioDevice(device_);
  }
}

void SoundOutput::closeDevice() {
  pulse_.close();
  if (device_ != 0) {
    sdl_->closeAudioDevice(device_);
    device_ = 0;
  }
}

void SoundOutput::close() {
  closeDevice();
  if (sdlStarted_) {
    sdl_->quitSubSystem(SDL_INIT_AUDIO);
    sdlStarted_ = false;
  }
  nullBuffer_.clear();
  started_ = false;
}

}  // namespace player
