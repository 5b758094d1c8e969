#include "player/pulse_stream.h"

#include <algorithm>
#include <cstring>

namespace player {

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(int16_t);

uint32_t bytesFor(int rate, int ms) {
  return static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000) * kFrameBytes;
}

bool settled(pa_context_state_t state) {
  return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

bool settled(pa_stream_state_t state) {
  return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

}  // namespace

std::string PulseStream::open(int rate, Fill fill, void* context) {
  close();
  fill_ = fill;
  fillContext_ = context;
  rate_ = rate;
  written_ = 0;
  flushing_ = false;
  failed_.store(false);
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return "no PulseAudio main loop";
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "puls");
  if (!context_) {
    close();
    return "no PulseAudio context";
  }
  pa_context_set_state_callback(context_, contextState, this);
  // No server is started for the player: without one it goes to the next driver.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(loop_) < 0) {
    std::string why = pa_strerror(pa_context_errno(context_));
    close();
    return why;
  }
  lock();
  while (!settled(pa_context_get_state(context_))) pa_threaded_mainloop_wait(loop_);
  std::string why;
  if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
    why = pa_strerror(pa_context_errno(context_));
  } else {
    pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate), 2};
    stream_ = pa_stream_new(context_, "puls", &format, nullptr);
    if (!stream_) {
      why = pa_strerror(pa_context_errno(context_));
    } else {
      pa_stream_set_state_callback(stream_, streamState, this);
      pa_stream_set_write_callback(stream_, writeWanted, this);
      pa_buffer_attr attributes{};
      attributes.maxlength = static_cast<uint32_t>(-1);
      // The latency asked for is the whole way to the listener: the server then also
      // sets its sink's (an idle sink may wait seconds otherwise), and holds about
      // kBufferMs of it itself.
      attributes.tlength = bytesFor(rate, kLatencyMs);
      attributes.prebuf = bytesFor(rate, kRequestMs);
      attributes.minreq = bytesFor(rate, kRequestMs);
      attributes.fragsize = static_cast<uint32_t>(-1);
      auto flags = static_cast<pa_stream_flags_t>(
          PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
      if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        why = pa_strerror(pa_context_errno(context_));
      } else {
        while (!settled(pa_stream_get_state(stream_))) pa_threaded_mainloop_wait(loop_);
        if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
          why = pa_strerror(pa_context_errno(context_));
        }
      }
    }
  }
  unlock();
  if (!why.empty()) close();
  return why;
}

void PulseStream::close() {
  if (loop_ && stream_ && !failed()) {
    // The server is told the stream ends (what it holds is not waited for), and has
    // answered, before the main loop stops: a stream that only vanishes with its
    // connection can leave a server's sink behind for the next one.
    lock();
    pa_stream_disconnect(stream_);
    while (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) && !failed()) {
      pa_threaded_mainloop_wait(loop_);
    }
    unlock();
  }
  if (loop_) pa_threaded_mainloop_stop(loop_);
  // The main loop's thread is gone: nothing else touches the objects now.
  if (stream_) {
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  if (loop_) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }
}

void PulseStream::lock() {
  if (loop_) pa_threaded_mainloop_lock(loop_);
}

void PulseStream::unlock() {
  if (loop_) pa_threaded_mainloop_unlock(loop_);
}

uint64_t PulseStream::played() const {
  pa_usec_t usec = 0;
  if (!stream_ || pa_stream_get_time(stream_, &usec) < 0) return 0;
  auto frames = static_cast<uint64_t>(usec * static_cast<uint64_t>(rate_) / 1000000);
  return std::min(frames, written_);
}

int PulseStream::bufferFrames() const {
  const pa_buffer_attr* attributes = stream_ ? pa_stream_get_buffer_attr(stream_) : nullptr;
  uint32_t bytes = attributes ? attributes->tlength : bytesFor(rate_, kBufferMs);
  return static_cast<int>(bytes / kFrameBytes);
}

void PulseStream::setCorked(bool corked) {
  if (!stream_ || failed()) return;
  if (pa_operation* o = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) {
    pa_operation_unref(o);
  }
}

uint64_t PulseStream::flush() {
  if (!stream_ || failed()) return written_;
  // Nothing is written until the server has said where its buffer ends now.
  flushing_ = true;
  await(pa_stream_flush(stream_, operationDone, this));
  await(pa_stream_update_timing_info(stream_, operationDone, this));
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  if (timing && !timing->write_index_corrupt && timing->write_index >= 0) {
    written_ = static_cast<uint64_t>(timing->write_index) / kFrameBytes;
  }
  flushing_ = false;
  return written_;
}

void PulseStream::refill() {
  if (stream_ && !failed()) write();
}

void PulseStream::await(pa_operation* operation) {
  if (!operation) return;
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && !failed()) {
    pa_threaded_mainloop_wait(loop_);
  }
  pa_operation_unref(operation);
}

void PulseStream::write() {
  if (flushing_) return;
  size_t wanted = pa_stream_writable_size(stream_);
  while (wanted >= kFrameBytes) {
    void* data = nullptr;
    size_t bytes = wanted;
    if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || !data || bytes < kFrameBytes) return;
    int frames =
        fill_(fillContext_, static_cast<int16_t*>(data), static_cast<int>(bytes / kFrameBytes));
    size_t filled = static_cast<size_t>(std::max(frames, 0)) * kFrameBytes;
    if (frames <= 0) {
      // The song is over: silence after it, as a device plays, so that its last frames
      // leave the server's buffer and resampler too. It is not counted as written.
      filled = bytes - bytes % kFrameBytes;
      std::memset(data, 0, filled);
    }
    if (pa_stream_write(stream_, data, filled, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    if (frames > 0) written_ += static_cast<uint64_t>(frames);
    wanted -= std::min(wanted, filled);
  }
}

void PulseStream::contextState(pa_context* context, void* self) {
  auto* s = static_cast<PulseStream*>(self);
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
    s->failed_.store(true, std::memory_order_release);
  pa_threaded_mainloop_signal(s->loop_, 0);
}

void PulseStream::streamState(pa_stream* stream, void* self) {
  auto* s = static_cast<PulseStream*>(self);
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
    s->failed_.store(true, std::memory_order_release);
  pa_threaded_mainloop_signal(s->loop_, 0);
}

void PulseStream::writeWanted(pa_stream*, size_t, void* self) {
  static_cast<PulseStream*>(self)->write();
}

void PulseStream::operationDone(pa_stream*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseStream*>(self)->loop_, 0);
}

}  // namespace player
