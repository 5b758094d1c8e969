/*
 * Renders a song as a WAV file, to standard output or to a named file. Both ways run through
 * renderInto(), which pulls ticks from the decoder into a buffering writer. For a named file the
 * samples go to a temporary file beside the target, renamed over it only after writing, syncing
 * and closing have succeeded, so a failed render leaves an existing target as it was. The
 * temporary's path is a global shared with the signal handler, so only one such render may run at
 * a time. Errors come back as text, empty on success.
 */
#include "player/render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "player/screen_text.h"
#include "player/shown_name.h"
#include "player/wav_header.h"

namespace player {

namespace {

constexpr int kChannels = 2;
constexpr size_t kChunkBytes = 1 << 16;

// The temporary file of a render under way, for the signal handler to take away.
char temporaryPath[4096];

// Runs as a signal handler, so it keeps to calls that are allowed there. An empty path means there
// is nothing to remove.
void removeTemporaryAndDie(int signal) {
  if (temporaryPath[0]) ::unlink(temporaryPath);
  // With the default action back, the signal raised again ends the process, and its parent sees
  // the true cause.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string quoted(const std::string& path) { return "'" + messageName(path) + "'"; }

std::string errnoText() { return std::strerror(errno); }

bool writeAll(int fd, const uint8_t* data, size_t length) {
  // write() may take less than it was given, on a pipe for instance, so the rest is offered again.
  while (length > 0) {
    ssize_t done = ::write(fd, data, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A write of nothing sets no errno; this gives errnoText() a reason to report.
      if (done == 0) errno = EIO;
      return false;
    }
    data += done;
    length -= static_cast<size_t>(done);
  }
  return true;
}

// Where the samples go: a file descriptor, written in large chunks.
class WavWriter {
 public:
  explicit WavWriter(int fd) : fd_(fd) { buffer_.reserve(kChunkBytes); }

  // WAV samples are little-endian, as this machine's own may be already.
  bool add(std::span<const int16_t> samples) {
    if constexpr (std::endian::native == std::endian::little) {
      auto bytes = std::as_bytes(samples);
      const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
      buffer_.insert(buffer_.end(), first, first + bytes.size());
    } else {
      for (int16_t sample : samples) {
        // Low byte first: -2 becomes 0xFFFE and is stored as FE FF.
        auto value = static_cast<uint16_t>(sample);
        buffer_.push_back(static_cast<uint8_t>(value));
        buffer_.push_back(static_cast<uint8_t>(value >> 8));
      }
    }
    dataBytes_ += samples.size() * 2;
    // True also when the samples are merely buffered, so a write error may show only some ticks
    // later, and the last part needs a flush() of its own.
    return buffer_.size() < kChunkBytes || flush();
  }
  bool flush() {
    bool ok = writeAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
  }
  uint64_t dataBytes() const { return dataBytes_; }

 private:
  int fd_;
  std::vector<uint8_t> buffer_;
  uint64_t dataBytes_ = 0;
};

void showProgress(const xmp_frame_info& frame, bool done) {
  // At least 1, as it is the divisor below.
  int total = std::max(frame.total_time, 1);
  // 100 is kept for the finished render. The product needs 64 bits: 30,000,000 ms times 100 no
  // longer fits an int.
  int percent = done ? 100 : std::min(99, static_cast<int>(int64_t{frame.time} * 100 / total));
  std::fprintf(stderr, "\rRendering: %s / %s  %3d %%%s",
               clockText(done ? total : frame.time).c_str(), clockText(total).c_str(), percent,
               done ? "\n" : "");
  std::fflush(stderr);
}

// Renders the song into `fd`, the header first (its lengths mended at the end where the
// output can seek). Empty or why not; `what` names the output in messages.
std::string renderInto(Decoder& decoder, const RenderJob& job, int fd, const std::string& what) {
  decoder.setSeparation(job.separation);
  if (std::string why = decoder.start(job.rate); !why.empty())
    return "cannot play it (" + why + ")";
  // Output redirected to a file may begin after earlier content, so the header is mended at this
  // offset and not at 0.
  off_t start = ::lseek(fd, 0, SEEK_CUR);
  struct stat facts {};
  bool seekable = start >= 0 && ::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
  // A pipe cannot be mended later, so its header says from the start that the length is unknown.
  auto header = wavHeader(job.rate, kChannels, seekable ? 0 : kWavUnknownLength);
  if (!writeAll(fd, header.data(), header.size()))
    return "cannot write " + what + ": " + errnoText();

  WavWriter writer(fd);
  int lastShownSecond = -1;
  while (decoder.renderTick()) {
    if (!writer.add(decoder.tickSamples())) return "cannot write " + what + ": " + errnoText();
    // Checked after each tick, for pipes as well, so that the length put into the header can hold
    // the true one.
    if (writer.dataBytes() > kWavUnknownLength - kWavHeaderBytes) {
      return "the song is too long for a WAV file";
    }
    if (job.progress && decoder.frame().time / 1000 != lastShownSecond) {
      lastShownSecond = decoder.frame().time / 1000;
      showProgress(decoder.frame(), false);
    }
  }
  if (!writer.flush()) return "cannot write " + what + ": " + errnoText();
  if (seekable) {
    header = wavHeader(job.rate, kChannels, static_cast<uint32_t>(writer.dataBytes()));
    // pwrite() leaves the file offset behind the samples, where later output belongs.
    if (::pwrite(fd, header.data(), header.size(), start) != static_cast<ssize_t>(header.size())) {
      return "cannot write " + what + ": " + errnoText();
    }
  }
  if (job.progress) showProgress(decoder.frame(), true);
  return {};
}

std::string renderToStandardOutput(Decoder& decoder, const RenderJob& job) {
  if (::isatty(STDOUT_FILENO)) return "standard output is a terminal (send it to a file or a pipe)";
  std::string why = renderInto(decoder, job, STDOUT_FILENO, "standard output");
  // Syncing brings out write errors reported late. Pipes and the like cannot be synced and answer
  // EINVAL or EROFS, which is no failure.
  if (why.empty() && ::fsync(STDOUT_FILENO) != 0 && errno != EINVAL && errno != EROFS) {
    why = "cannot write standard output: " + errnoText();
  }
  return why;
}

mode_t fileMode() {
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644,
  // where mkostemp() alone would leave the file at 0600.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string renderSong(Decoder& decoder, const RenderJob& job) {
  if (job.output == "-") return renderToStandardOutput(decoder, job);

  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::is_directory(job.output, error)) return quoted(job.output) + " is a directory";
  fs::path target(job.output);
  // The same directory keeps the rename within one file system, where it replaces the target in
  // one step. "out/song.wav" gets the pattern "out/.song.wav.XXXXXX".
  fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string pattern = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  if (pattern.size() >= sizeof temporaryPath) return quoted(job.output) + ": the name is too long";
  std::memcpy(temporaryPath, pattern.c_str(), pattern.size() + 1);

  // Interrupted, the render takes its temporary file with it.
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndDie;
  sigemptyset(&action.sa_mask);
  struct sigaction previous[3];
  const int signals[3] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t block, old;
  sigemptyset(&block);
  for (int s : signals) sigaddset(&block, s);
  // Held back until the file exists under its final name, a signal cannot find the handler with
  // only the unfilled pattern.
  sigprocmask(SIG_BLOCK, &block, &old);
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &action, &previous[i]);
  int fd = ::mkostemp(temporaryPath, O_CLOEXEC);
  // Kept because the next call may change errno.
  int made = errno;
  sigprocmask(SIG_SETMASK, &old, nullptr);

  std::string why;
  if (fd < 0) {
    errno = made;
    temporaryPath[0] = 0;
    why = "cannot create a file in " + quoted(directory.string()) + ": " + errnoText();
  } else {
    std::string what = quoted(job.output);
    why = renderInto(decoder, job, fd, what);
    // Each step runs only if none before it failed, so the first error is the one reported; only
    // close() runs regardless.
    if (why.empty() && ::fchmod(fd, fileMode()) != 0)
      why = "cannot write " + what + ": " + errnoText();
    if (why.empty() && ::fsync(fd) != 0) why = "cannot write " + what + ": " + errnoText();
    if (::close(fd) != 0 && why.empty()) why = "cannot write " + what + ": " + errnoText();
    if (why.empty() && ::rename(temporaryPath, job.output.c_str()) != 0) {
      why = "cannot write " + what + ": " + errnoText();
    }
    // To the handler, removing the file and forgetting its path are one step. After a successful
    // rename the temporary name is already gone.
    sigprocmask(SIG_BLOCK, &block, &old);
    if (!why.empty()) ::unlink(temporaryPath);
    temporaryPath[0] = 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &previous[i], nullptr);
  return why;
}

}  // namespace player
