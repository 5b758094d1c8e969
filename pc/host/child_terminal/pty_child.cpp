#include "pc/host/child_terminal/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "pc/child_process.h"
#include "pc/clock.h"
#include "pc/host/attach/attach_protocol.h"

namespace pc::window {

namespace {

// How long the output of a child that has ended is still read while something it left
// behind keeps the terminal open.
constexpr int kDrainQuietMs = 100;
// The descriptor a child finds the window's offer on.
constexpr int kOfferDescriptor = 3;
// How often a reader whose output waits to be taken looks for room again.
constexpr int kFullPollMs = 10;
// How often a hang-up looks whether the child's group is gone.
constexpr int kGroupPollMs = 10;

// The environment with the terminal's own description: what the parent's terminal
// said of itself (type, size, colours) is not true of this one.
// An offer this program was given itself is not passed on; the child gets the window's
// own, when there is one.
ChildEnvironment childEnvironment(const std::string& offer) {
  const std::string offerPrefix = std::string(attach::kOfferVariable) + "=";
  ChildEnvironment result([&offerPrefix](std::string_view entry) {
    return entry.starts_with("TERM=") || entry.starts_with("COLUMNS=") ||
           entry.starts_with("LINES=") || entry.starts_with("COLORTERM=") ||
           entry.starts_with(offerPrefix);
  });
  result.add(std::string("TERM=") + PtyChild::kTerminalType);
  if (!offer.empty()) result.add(offerPrefix + offer);
  return result;
}

// Opens a new pseudo-terminal of the given size: the master, and the slave's path.
int openTerminal(int columns, int rows, UniqueFd& master, std::string& slavePath, UniqueFd& slave) {
  master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.valid()) return errno;
  char name[128];
  if (grantpt(master.get()) != 0 || unlockpt(master.get()) != 0 ||
      ptsname_r(master.get(), name, sizeof name) != 0) {
    return errno;
  }
  slavePath = name;
  slave.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave.valid()) return errno;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(slave.get(), TIOCSWINSZ, &size);
  // The emulation decodes UTF-8, so line editing should too.
  termios modes{};
  if (tcgetattr(slave.get(), &modes) == 0) {
    modes.c_iflag |= IUTF8;
    tcsetattr(slave.get(), TCSANOW, &modes);
  }
  int flags = fcntl(master.get(), F_GETFL);
  fcntl(master.get(), F_SETFL, flags | O_NONBLOCK);
  return 0;
}

int spawnOn(const std::string& slavePath, int slave, const std::vector<std::string>& arguments,
            int offer, pid_t& pid) {
  // The offered socket becomes descriptor 3; a copy above the low numbers first, so that
  // no action below overwrites it before it is in place.
  std::string offerText;
  UniqueFd offerCopy;
  if (offer >= 0) {
    offerCopy.reset(::fcntl(offer, F_DUPFD_CLOEXEC, 10));
    if (!offerCopy.valid()) return errno;
    struct stat terminal {};
    if (::fstat(slave, &terminal) != 0) return errno;
    offerText = std::to_string(kOfferDescriptor) + ":" +
                std::to_string(static_cast<unsigned long long>(terminal.st_rdev));
  }
  posix_spawn_file_actions_t actions;
  if (int error = posix_spawn_file_actions_init(&actions); error != 0) return error;
  // Opened by the child after it has become a session leader: its controlling terminal.
  posix_spawn_file_actions_addopen(&actions, 0, slavePath.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  if (offerCopy.valid()) {
    posix_spawn_file_actions_adddup2(&actions, offerCopy.get(), kOfferDescriptor);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, offerCopy.valid() ? kOfferDescriptor + 1 : 3);

  ChildEnvironment environment = childEnvironment(offerText);
  int error = spawnChild(arguments, &actions, POSIX_SPAWN_SETSID, environment.pointers(), pid);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

int PtyChild::start(const std::vector<std::string>& arguments, int columns, int rows,
                    std::function<void()> notify, int offer) {
  if (arguments.empty()) return EINVAL;
  std::string slavePath;
  UniqueFd slave;
  int error = openTerminal(columns, rows, master_, slavePath, slave);
  if (error == 0) error = makePipe(stopRead_, stopWrite_, O_CLOEXEC);
  struct stat device {};
  if (error == 0 && ::fstat(slave.get(), &device) == 0) terminal_ = device.st_rdev;
  // The spawn returns once the child runs the program, so the terminal is open on its
  // side by then and the parent's slave descriptor can go.
  if (error == 0) error = spawnOn(slavePath, slave.get(), arguments, offer, pid_);
  slave.reset();
  if (error != 0) {
    pid_ = -1;
    return error;
  }
  // A descriptor that becomes readable when the child ends; without one (an old kernel)
  // the child's end is noticed when its terminal closes.
  pidfd_.reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  notify_ = std::move(notify);
  reader_ = std::thread([this] { readLoop(); });
  return 0;
}

PtyChild::~PtyChild() {
  if (reader_.joinable()) {
    hangUp(1000);
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(stopWrite_.get(), &byte, 1);
    reader_.join();
  }
}

void PtyChild::append(const char* data, size_t size) {
  {
    std::lock_guard lock(mutex_);
    output_.append(data, size);
  }
  notify_();
}

bool PtyChild::bufferFull() {
  std::lock_guard lock(mutex_);
  return output_.size() >= kBufferLimit;
}

void PtyChild::readLoop() {
  char buffer[4096];
  bool masterOpen = true;
  for (;;) {
    // While the output waits to be taken the terminal is not read; a look now and then
    // sees when there is room again.
    bool full = bufferFull();
    pollfd fds[3] = {{stopRead_.get(), POLLIN, 0},
                     {pidfd_.get(), POLLIN, 0},
                     {masterOpen && !full ? master_.get() : -1, POLLIN, 0}};
    if (::poll(fds, 3, full ? kFullPollMs : -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) return;
    if (fds[2].revents) {
      ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
      if (n > 0) {
        append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        masterOpen = false;  // EIO: nothing holds the terminal open any more
        if (!pidfd_.valid()) break;
      }
    }
    if (fds[1].revents) break;
  }
  int status = 0;
  waitForExit(pid_, status);
  if (masterOpen) drainAfterExit();
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    exitCode_ = exitCodeOf(status);
  }
  endedChanged_.notify_all();
  notify_();
}

void PtyChild::drainAfterExit() {
  // Reads until the terminal is closed on the child's side (every byte it wrote has
  // then arrived), or stays quiet, or the limits are reached.
  char buffer[4096];
  const uint64_t end = monotonicMs() + kDrainLimitMs;
  size_t drained = 0;
  while (drained < kDrainLimitBytes) {
    const auto left = static_cast<long long>(end - monotonicMs());
    if (left <= 0) return;
    pollfd fd{master_.get(), POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, kDrainQuietMs)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    ssize_t n = ::read(master_.get(), buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    append(buffer, static_cast<size_t>(n));
    drained += static_cast<size_t>(n);
  }
}

std::string PtyChild::takeOutput(bool& ended, size_t limit) {
  std::lock_guard lock(mutex_);
  std::string result;
  if (output_.size() <= limit) {
    result.swap(output_);
  } else {
    result = output_.substr(0, limit);
    output_.erase(0, limit);
  }
  ended = ended_ && output_.empty();
  return result;
}

int PtyChild::exitCode() {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

void PtyChild::send(std::string_view bytes) {
  while (!bytes.empty() && master_.valid()) {
    ssize_t n = ::write(master_.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PtyChild::groupGone() const { return ::kill(-pid_, 0) != 0 && errno == ESRCH; }

void PtyChild::hangUp(int graceMs) {
  if (pid_ < 0 || !reader_.joinable()) return;
  std::unique_lock lock(mutex_);
  if (ended_ && groupGone()) return;
  // The child leads its own session and process group; what the interpreter started is
  // in that group too (its group id stays taken while anyone is left in it).
  ::kill(-pid_, SIGHUP);
  ::kill(-pid_, SIGCONT);
  const uint64_t deadline = monotonicMs() + static_cast<uint64_t>(graceMs);
  while (!(ended_ && groupGone())) {
    if (monotonicMs() >= deadline) {
      ::kill(-pid_, SIGKILL);
      if (!ended_) ::kill(pid_, SIGKILL);
      break;
    }
    endedChanged_.wait_for(lock, std::chrono::milliseconds(kGroupPollMs));
  }
  endedChanged_.wait(lock, [this] { return ended_; });
}

}  // namespace pc::window
