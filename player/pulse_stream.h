#pragma once
// A playback stream on the PulseAudio server, through libpulse's threaded main loop. The
// server holds a large buffer (about 128 ms, as other players ask for) and asks for it to be
// refilled in large pieces, which costs the server and the player few wake-ups; the
// stream is corked to pause (the server stops at once and keeps what it holds), and
// flushed to drop what it holds when the song takes another way. libpulse's thread
// calls the fill function with the main loop's lock held.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace player {

class PulseStream {
 public:
  // Gives up to `frames` interleaved stereo frames; how many it gave (0: none for now).
  using Fill = int (*)(void* context, int16_t* samples, int frames);

  static constexpr int kLatencyMs = 200;  // the server's buffer and its sink's together
  static constexpr int kBufferMs = 128;   // of that, about what the server holds itself
  static constexpr int kRequestMs = 32;   // the least it asks for at a time

  PulseStream() = default;
  ~PulseStream() { close(); }
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  // Connects to the server and sets the stream up at `rate`, 16-bit stereo; it starts
  // as soon as it holds a request's worth. Empty on success, else why not.
  std::string open(int rate, Fill fill, void* context);
  bool isOpen() const { return stream_ != nullptr; }
  void close();

  // The main loop's lock: the fill function does not run meanwhile. The calls below
  // want it held.
  void lock();
  void unlock();

  // Stream frames written so far, and played so far (what the listener hears now).
  uint64_t written() const { return written_; }
  uint64_t played() const;
  int bufferFrames() const;

  void setCorked(bool corked);
  // Drops what the server holds and has not played; where the next frame written goes.
  uint64_t flush();
  // Writes what the server wants now (after a flush, which it asked for meanwhile).
  void refill();

  // The server or the stream went away (the server ended, the sink was removed).
  bool failed() const { return failed_.load(std::memory_order_acquire); }

 private:
  static void contextState(pa_context* context, void* self);
  static void streamState(pa_stream* stream, void* self);
  static void writeWanted(pa_stream* stream, size_t bytes, void* self);
  static void operationDone(pa_stream* stream, int success, void* self);
  // Waits, with the lock held, until `operation` is done or the stream has failed.
  void await(pa_operation* operation);
  void write();

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  Fill fill_ = nullptr;
  void* fillContext_ = nullptr;
  int rate_ = 44100;
  uint64_t written_ = 0;
  bool flushing_ = false;
  std::atomic<bool> failed_{false};
};

}  // namespace player
