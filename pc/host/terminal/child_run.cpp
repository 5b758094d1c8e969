#include "pc/host/terminal/child_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/child_process.h"
#include "pc/host/child_status.h"

namespace pc::term {

namespace {

// After the first byte of a key, the rest of its sequence comes within this time.
constexpr int kKeyTailMs = 50;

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

// Makes the host's process group the terminal's foreground again, when a child took it.
// SIGTTOU is blocked meanwhile: a background group that sets the foreground is sent it.
void takeForeground(int fd) {
  if (fd < 0 || tcgetpgrp(fd) == getpgrp()) return;
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetpgrp(fd, getpgrp());
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Waits for one key on `fd`, read raw: keys typed ahead are dropped first, and the rest
// of the key's sequence (a cursor key's) is read with it, so that nothing reaches the
// program. Signals that end the program wait until the terminal is as it was.
void waitForKey(int fd) {
  termios before{};
  if (tcgetattr(fd, &before) != 0) return;
  sigset_t ending, mask;
  sigemptyset(&ending);
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &mask);
  termios raw = before;
  raw.c_iflag &= ~(ICRNL | IXON | INLCR | IGNCR);
  raw.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  tcflush(fd, TCIFLUSH);
  for (int timeout = -1;; timeout = kKeyTailMs) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal went away
  }
  tcsetattr(fd, TCSANOW, &before);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

bool linuxConsole() {
  const char* term = std::getenv("TERM");
  return term && std::strcmp(term, "linux") == 0;
}

}  // namespace

std::string childModeReset(bool linuxConsole) {
  std::string out;
  out += "\x1b[0m";                 // colours and attributes
  out += "\x1b[4l\x1b[20l";         // insert mode, line-feed/new-line mode
  out += "\x0f\x1b(B\x1b)B";        // G0 active, G0 and G1 ASCII
  out += "\x1b>\x1b[?1l";           // numeric keypad, normal cursor keys
  out += "\x1b[?5l\x1b[?7h\x1b[?25h";  // normal video, auto-wrap as usual, cursor shown
  for (const char* mode : {"9", "1000", "1001", "1002", "1003", "1004", "1005", "1006", "1015",
                           "1016", "2004"}) {
    out += std::string("\x1b[?") + mode + "l";  // mouse, focus and paste reporting
  }
  // Origin mode, the scroll region and the side margins move the cursor home when reset;
  // it is saved around them, so that what follows lands under the child's last output.
  out += "\x1b" "7\x1b[?6l\x1b[?69l\x1b[r\x1b" "8";
  // The palette and the default colours.
  out += linuxConsole ? "\x1b]R" : "\x1b]104\x07\x1b]110\x07\x1b]111\x07";
  return out;
}

std::string failureHintText(const std::string& hint, int columns) {
  std::string out = "\x1b[0m\x1b[4l\x0f\x1b(B\x1b[?7h";  // plain text that wraps
  // A full line of blanks ends where it started when the cursor was at a line start, and
  // at the start of the next line otherwise: the hint starts a line of its own either way.
  out += std::string(static_cast<size_t>(columns), ' ');
  out += "\r";
  out += hint;
  out += "\x1b[K";
  return out;
}

int runChildOnTerminal(Host& host, const ChildTerminal& terminal,
                       const std::vector<std::string>& arguments, int& exitCode) {
  const int control = controlFd(terminal);
  const bool foreground = control >= 0 && tcgetpgrp(control) == getpgrp();
  host.suspend();
  const int error = spawnAndWait(arguments, exitCode);
  if (foreground) takeForeground(control);
  if (terminal.outFd >= 0) {
    if (error == 0 && exitCode != 0) {
      writeAll(terminal.outFd, failureHintText(childFailureHint(exitCode), columnsOf(terminal.outFd)));
      if (terminal.inFd >= 0) waitForKey(terminal.inFd);
      writeAll(terminal.outFd, "\r\n");
    }
    writeAll(terminal.outFd, childModeReset(linuxConsole()));
  }
  host.resume();
  return error;
}

}  // namespace pc::term
