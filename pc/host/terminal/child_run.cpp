#include "pc/host/terminal/child_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/child_process.h"
#include "pc/clock.h"
#include "pc/host/child_status.h"
#include "pc/host/terminal/process_group.h"
#include "pc/host/terminal/terminal_mode.h"

namespace pc::term {

namespace {

// After the first byte of a key, the rest of its sequence comes within this time.
constexpr int kKeyTailMs = 50;
// A terminal answers a cursor position request within this time, or not at all.
constexpr int kReportMs = 500;
// A child that keeps being stopped for the terminal after it was handed the terminal
// this many times is ended instead.
constexpr int kMaxHandovers = 16;
// How often the processes a child started are looked at for one stopped.
constexpr int kStopLookMs = 200;
// Ends any string (DCS, OSC, APC, ...) a child left open: CAN cancels it where the
// terminal honours that, ST ends it where CAN is taken as part of the string.
constexpr char kEndOpenString[] = "\x18\x1b\\";

void writeAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
}

int columnsOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The descriptor through which the terminal is controlled: input first.
int controlFd(const ChildTerminal& terminal) {
  return terminal.inFd >= 0 ? terminal.inFd : terminal.outFd;
}

// Makes `group` the terminal's foreground. SIGTTOU is blocked meanwhile: a background
// group that sets the foreground is sent it.
void giveForeground(int fd, pid_t group) {
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetpgrp(fd, group);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Makes the host's process group the terminal's foreground again, when a child took it.
void takeForeground(int fd) {
  if (fd >= 0 && tcgetpgrp(fd) != getpgrp()) giveForeground(fd, getpgrp());
}

// The stopped processes of one process group.
struct StoppedGroup {
  pid_t group;
  std::vector<pid_t> members;
};

std::vector<StoppedGroup> byGroup(const std::vector<StoppedProcess>& processes) {
  std::vector<StoppedGroup> groups;
  for (const StoppedProcess& process : processes) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const StoppedGroup& g) { return g.group == process.group; });
    if (it == groups.end()) it = groups.insert(groups.end(), StoppedGroup{process.group, {}});
    it->members.push_back(process.pid);
  }
  return groups;
}

// Sends `sig` to a group, or only to its stopped members where it is the program's own.
void signalGroup(const StoppedGroup& stopped, int sig) {
  if (stopped.group > 0 && stopped.group != getpgrp()) {
    ::kill(-stopped.group, sig);
  } else {
    for (pid_t pid : stopped.members) ::kill(pid, sig);
  }
}

// Stops the program along with its child (Ctrl-Z, or a stop from outside), where the
// shell can continue it; the terminal goes back to whichever group had it before.
void stopAlong(int control, bool foreground) {
  const pid_t owner = foreground ? tcgetpgrp(control) : -1;
  if (foreground) takeForeground(control);
  stopForShell();
  if (foreground && owner > 0 && owner != getpgrp()) giveForeground(control, owner);
}

// How the program keeps a child (and what it started) from staying stopped.
class StopWatch {
 public:
  StopWatch(int control, bool foreground) : control_(control), foreground_(foreground) {}

  // One stopped in a process group that is not the terminal's foreground has read or
  // written the terminal from there (SIGTTIN, SIGTTOU): it gets the terminal. One in the
  // foreground group was stopped by Ctrl-Z or from outside: the program stops with it
  // where the shell can continue both. Without a terminal to give, it is continued. One
  // that keeps stopping for all that is ended. Either way it goes on.
  void resolve(const StoppedGroup& stopped) {
    if (!foreground_) {
      if (++turns_ > kMaxHandovers) end(stopped);
    } else if (stopped.group == tcgetpgrp(control_)) {
      stopAlong(control_, foreground_);
    } else if (++turns_ > kMaxHandovers) {
      end(stopped);
    } else {
      giveForeground(control_, stopped.group);
    }
    signalGroup(stopped, SIGCONT);
  }

 private:
  // SIGTERM first; SIGKILL for one that is still there the next time.
  void end(const StoppedGroup& stopped) { signalGroup(stopped, ends_++ == 0 ? SIGTERM : SIGKILL); }

  int control_;
  bool foreground_;
  int turns_ = 0;  // handed the terminal, or continued without one
  int ends_ = 0;
};

// Waits for the child's end (its waitpid() status in `status`; 0 or an errno value),
// never leaving it or anything it started stopped. The child's own changes wake the
// wait (SIGCHLD); what it started is looked at a few times a second.
int waitForChild(pid_t child, int control, bool foreground, int& status) {
  wakeOnChildEvents(true);
  StopWatch watch(control, foreground);
  int error = 0;
  for (;;) {
    const pid_t got = ::waitpid(child, &status, WNOHANG | WUNTRACED);
    if (got < 0 && errno != EINTR) {
      error = errno;
      break;
    }
    if (got == child && !WIFSTOPPED(status)) break;
    if (stopRequested()) stopAlong(control, foreground);
    for (const StoppedGroup& stopped : byGroup(stoppedProcesses(child))) watch.resolve(stopped);
    pollfd p{wakeFd(), POLLIN, 0};
    ::poll(&p, 1, kStopLookMs);
    drainWake();
  }
  wakeOnChildEvents(false);
  return error;
}

// Input read raw for a moment: no echo, no line editing, no signals from keys. Signals
// that end the program wait until the terminal is as it was.
class RawInput {
 public:
  explicit RawInput(int fd) : fd_(fd) {
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &mask_);
    ok_ = tcgetattr(fd, &before_) == 0;
    if (!ok_) return;
    termios raw = before_;
    raw.c_iflag &= ~(ICRNL | IXON | INLCR | IGNCR);
    raw.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
  }
  ~RawInput() {
    if (ok_) tcsetattr(fd_, TCSANOW, &before_);
    sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;
  bool ok() const { return ok_; }

  // Reads what comes within `timeoutMs` (-1: waits), appending it. False when nothing
  // came or the terminal went away.
  bool read(std::string& into, int timeoutMs) {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, timeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char buffer[64];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      into.append(buffer, static_cast<size_t>(n));
      return true;
    }
  }

 private:
  int fd_;
  bool ok_ = false;
  termios before_{};
  sigset_t mask_{};
};

// Waits for one key: keys typed ahead are dropped first, and the rest of the key's
// sequence (a cursor key's) is read with it, so that nothing reaches the program.
void waitForKey(int fd) {
  RawInput input(fd);
  if (!input.ok()) return;
  tcflush(fd, TCIFLUSH);
  std::string bytes;
  for (int timeout = -1; input.read(bytes, timeout); timeout = kKeyTailMs) bytes.clear();
}

// The cursor's place as the terminal reports it; input typed meanwhile is dropped.
std::optional<CursorReport> askCursor(int in, int out) {
  RawInput input(in);
  if (!input.ok()) return std::nullopt;
  writeAll(out, "\x1b[6n");
  std::string bytes;
  const uint64_t deadline = monotonicMs() + kReportMs;
  for (;;) {
    if (auto report = parseCursorReport(bytes)) return report;
    const uint64_t now = monotonicMs();
    if (now >= deadline || !input.read(bytes, static_cast<int>(deadline - now))) {
      return std::nullopt;
    }
  }
}

bool linuxConsole() {
  const char* term = std::getenv("TERM");
  return term && std::strcmp(term, "linux") == 0;
}

}  // namespace

std::optional<CursorReport> parseCursorReport(std::string_view bytes) {
  for (size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    int numbers[2] = {0, 0};
    size_t i = at + 2;
    bool fits = true;
    for (int n = 0; n < 2 && fits; ++n) {
      const size_t start = i;
      while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - start < 5) {
        numbers[n] = numbers[n] * 10 + (bytes[i] - '0');
        ++i;
      }
      fits = i > start && i < bytes.size() && bytes[i] == (n == 0 ? ';' : 'R');
      ++i;
    }
    if (fits && numbers[0] > 0 && numbers[1] > 0) return CursorReport{numbers[0], numbers[1]};
  }
  return std::nullopt;
}

std::string childModeReset(bool linuxConsole) {
  std::string out = kEndOpenString;
  out += "\x1b[0m";                    // colours and attributes
  out += "\x1b[4l\x1b[20l";            // insert mode, line-feed/new-line mode
  out += "\x0f\x1b(B\x1b)B";           // G0 active, G0 and G1 ASCII
  out += "\x1b>\x1b[?1l";              // numeric keypad, normal cursor keys
  out += "\x1b[?5l\x1b[?7h\x1b[?25h";  // normal video, auto-wrap as usual, cursor shown
  for (const char* mode :
       {"9", "1000", "1001", "1002", "1003", "1004", "1005", "1006", "1015", "1016", "2004"}) {
    out += std::string("\x1b[?") + mode + "l";  // mouse, focus and paste reporting
  }
  // The scroll region and the side margins move the cursor home when reset; it is saved
  // around them, so that what follows lands under the child's last output. Restoring it
  // may turn origin mode on again, harmless now that the region is the whole screen;
  // originModeOff() ends it.
  out +=
      "\x1b"
      "7\x1b[?69l\x1b[r\x1b"
      "8";
  // The palette and the default colours.
  out += linuxConsole ? "\x1b]R" : "\x1b]104\x07\x1b]110\x07\x1b]111\x07";
  return out;
}

std::string originModeOff(std::optional<CursorReport> cursor) {
  std::string out = "\x1b[?6l";
  if (cursor) {
    out += "\x1b[" + std::to_string(cursor->row) + ";" + std::to_string(cursor->column) + "H";
  }
  return out;
}

std::string failureHintText(const std::string& hint, int columns) {
  std::string out = kEndOpenString;
  out += "\x1b[0m\x1b[4l\x0f\x1b(B\x1b[?7h";  // plain text that wraps
  // A full line of blanks ends where it started when the cursor was at a line start, and
  // at the start of the next line otherwise: the hint starts a line of its own either way.
  out += std::string(static_cast<size_t>(columns), ' ');
  out += "\r";
  out += hint;
  out += "\x1b[K";
  return out;
}

int TerminalHandover::run(const std::vector<std::string>& arguments, int& exitCode) {
  const ChildTerminal terminal = terminal_();
  const int control = controlFd(terminal);
  const bool foreground = control >= 0 && tcgetpgrp(control) == getpgrp();
  host_.suspend();
  pid_t child = 0;
  int error = spawnChild(arguments, nullptr, 0, nullptr, child);
  if (error == 0) {
    int status = 0;
    error = waitForChild(child, control, foreground, status);
    if (error == 0) exitCode = exitCodeOf(status);
  }
  if (foreground) takeForeground(control);
  if (terminal.outFd >= 0) {
    if (error == 0 && exitCode != 0) {
      const std::string hint = childFailureHint(exitCode);
      writeAll(terminal.outFd, failureHintText(hint, columnsOf(terminal.outFd)));
      if (terminal.inFd >= 0) waitForKey(terminal.inFd);
      writeAll(terminal.outFd, "\r\n");
    }
    writeAll(terminal.outFd, childModeReset(linuxConsole()));
    // Origin mode goes off only where the cursor can be put back afterwards.
    if (terminal.inFd >= 0) {
      if (auto cursor = askCursor(terminal.inFd, terminal.outFd)) {
        writeAll(terminal.outFd, originModeOff(cursor));
      }
    }
  }
  host_.resume();
  return error;
}

}  // namespace pc::term
