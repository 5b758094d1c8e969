#include "pc/host/terminal/terminal_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "pc/fatal_exit.h"
#include "pc/host/terminal/process_group.h"

namespace pc::term {

namespace {

TerminalSetup setup;
termios saved{};
termios raw{};
bool haveSaved = false;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t redrawDue = 0;
volatile sig_atomic_t stopDue = 0;
int wakePipe[2] = {-1, -1};

// Prepared before any signal can need them.
constexpr size_t kBytes = 512;
char enterBytes[kBytes];
size_t enterLength = 0;
char leaveBytes[kBytes];
size_t leaveLength = 0;

void append(char* buffer, size_t& length, std::string_view text) {
  size_t n = std::min(text.size(), kBytes - length);
  std::memcpy(buffer + length, text.data(), n);
  length += n;
}

// How long the input must stay quiet before the terminal is handed back on Ctrl-Z, and
// how many times a paste still arriving is discarded at most.
constexpr int kQuietMs = 20;
constexpr int kDiscardRounds = 20;

void discardInput(int fd) {
  for (int round = 0; round < kDiscardRounds; ++round) {
    tcflush(fd, TCIFLUSH);
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, kQuietMs);
    if (ready < 0 && errno == EINTR) continue;  // a signal is no quiet
    if (ready <= 0) break;
  }
}

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void wake() {
  int saved_errno = errno;
  if (wakePipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakePipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void onEnd(int sig, siginfo_t* info, void*) {
  // Ctrl-C or Ctrl-\ that the terminal itself signalled: in raw mode they are keys, so
  // this comes while the terminal is handed back (on Ctrl-Z: the rest of a paste; while
  // a child program runs: meant for the child). Only a kill() ends the program.
  if ((sig == SIGINT || sig == SIGQUIT) && info && info->si_code == SI_KERNEL) return;
  leaveTerminalMode();
  removeOnFatalExitNow();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void onFatal(int sig) {
  // SA_RESETHAND put the default action back, so this ends the program.
  leaveTerminalMode();
  removeOnFatalExitNow();
  ::raise(sig);
}

// Only noted: the stop itself happens in the host's loop (stopForShell), so that a run
// of Ctrl-Z never nests and a stop that cannot happen costs nothing.
void onStop(int) {
  stopDue = 1;
  wake();
}

void onChild(int) { wake(); }

void applyMode() {
  if (setup.inFd >= 0 && haveSaved) tcsetattr(setup.inFd, TCSADRAIN, &raw);
  if (setup.outFd >= 0) writeAll(setup.outFd, enterBytes, enterLength);
}

void onContinue(int) {
  int saved_errno = errno;
  // Stopped by other means than Ctrl-Z: the shell may have changed the terminal meanwhile.
  if (active) applyMode();
  redrawDue = 1;
  wake();
  errno = saved_errno;
}

void onResize(int) {
  int saved_errno = errno;
  redrawDue = 1;
  wake();
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

// The ending signals handled here. Each one's handler runs with all of them blocked: a
// second one (the SIGHUP a closing terminal emulator sends after its SIGTERM) then waits
// until the first has put the terminal back, instead of ending the program halfway.
sigset_t endingSignals;

void installEnd(int sig) {
  struct sigaction action {};
  action.sa_sigaction = onEnd;
  action.sa_mask = endingSignals;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigaction(sig, &action, nullptr);
}

// Whether `sig` still has its default action: one the program was started with ignored
// (nohup), or that a tool in the process already handles (a profiler's SIGPROF), is left.
bool stillDefault(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_DFL;
}

// The fault handlers' own stack, unless one is set already (a sanitizer's).
void provideSignalStack() {
  static char stack[64 * 1024];
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t own{};
  own.ss_sp = stack;
  own.ss_size = sizeof stack;
  sigaltstack(&own, nullptr);
}

// Signals that end the program by default and that only come from outside (or a limit).
constexpr int kEndingSignals[] = {
    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT,
};
// Signals of a fault in the program itself.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

}  // namespace

void prepareTerminal(const TerminalSetup& s) {
  setup = s;
  enterLength = leaveLength = 0;
  if (setup.outFd >= 0) {
    append(enterBytes, enterLength, setup.enterScreen);
    if (!setup.title.empty()) {
      // The old title onto the terminal's title stack, then the program's own.
      append(enterBytes, enterLength, "\x1b[22;0t\x1b]2;");
      append(enterBytes, enterLength, setup.title);
      append(enterBytes, enterLength, "\x07");
    }
    append(enterBytes, enterLength, "\x1b[?7l");  // no auto-wrap: the last cell never scrolls
    if (setup.mouse) append(enterBytes, enterLength, "\x1b[?1000h\x1b[?1002h\x1b[?1006h");
    if (setup.allMotion) append(enterBytes, enterLength, "\x1b[?1003h");
    if (setup.pixelMouse) append(enterBytes, enterLength, "\x1b[?1016h");
    append(enterBytes, enterLength, setup.enableLineDrawing);
    // CAN first: it ends any sequence a signal may have cut in half.
    append(leaveBytes, leaveLength, "\x18");
    append(leaveBytes, leaveLength, setup.leaveLineDrawing);
    append(leaveBytes, leaveLength, "\x1b[0m");
    if (setup.pixelMouse) append(leaveBytes, leaveLength, "\x1b[?1016l");
    if (setup.allMotion) append(leaveBytes, leaveLength, "\x1b[?1003l");
    if (setup.mouse) append(leaveBytes, leaveLength, "\x1b[?1006l\x1b[?1002l\x1b[?1000l");
    append(leaveBytes, leaveLength, setup.clearPictures);
    append(leaveBytes, leaveLength, "\x1b[?7h\x1b[?25h");
    append(leaveBytes, leaveLength, setup.leaveScreen);
    if (!setup.title.empty()) append(leaveBytes, leaveLength, "\x1b[23;0t");
  }
  if (setup.inFd >= 0 && !haveSaved && tcgetattr(setup.inFd, &saved) == 0) haveSaved = true;
  raw = saved;
  raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
  // Ctrl-C and Ctrl-\ come in as bytes (Ctrl-C is Ctrl-Break); Ctrl-Z still stops.
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  // Reads never block: input seen by poll() may be discarded on Ctrl-Z before it is read.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;

  if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
    for (int fd : wakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  static bool installed = false;
  if (installed) return;
  installed = true;
  provideSignalStack();
  sigemptyset(&endingSignals);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&endingSignals, sig);
  for (int sig : kEndingSignals) {
    if (stillDefault(sig)) sigaddset(&endingSignals, sig);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    if (stillDefault(sig)) sigaddset(&endingSignals, sig);
  }
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (sigismember(&endingSignals, sig) == 1) installEnd(sig);
  }
  for (int sig : kFaultSignals) install(sig, onFatal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  install(SIGTSTP, onStop, SA_RESTART);
  install(SIGCONT, onContinue, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGPIPE, SIG_IGN, 0);
}

void enterTerminalMode() {
  if (active) return;
  applyMode();
  active = 1;
}

void leaveTerminalMode() {
  if (!active) return;
  active = 0;
  if (setup.outFd >= 0) writeAll(setup.outFd, leaveBytes, leaveLength);
  if (setup.inFd >= 0 && haveSaved) tcsetattr(setup.inFd, TCSADRAIN, &saved);
}

bool terminalModeActive() { return active; }

int wakeFd() { return wakePipe[0]; }

bool takeRedraw() {
  bool due = redrawDue;
  redrawDue = 0;
  return due;
}

bool redrawPending() { return redrawDue; }

bool stopRequested() { return stopDue; }

bool stopForShell() {
  stopDue = 0;
  if (!processGroupCanStop()) return false;
  const bool was = active;
  if (was && setup.inFd >= 0) discardInput(setup.inFd);  // the rest of a paste
  leaveTerminalMode();
  stopDue = 0;  // the Ctrl-Z in that rest are this one stop
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  // Continued.
  install(SIGTSTP, onStop, SA_RESTART);
  if (was) {
    enterTerminalMode();
    if (setup.inFd >= 0) discardInput(setup.inFd);  // what the shell left while stopped
  }
  redrawDue = 1;
  wake();
  return true;
}

void wakeOnChildEvents(bool on) { install(SIGCHLD, on ? onChild : SIG_DFL, SA_RESTART); }

void drainWake() {
  char buffer[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace pc::term
