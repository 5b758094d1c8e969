#include "pc/host/attach/attached_host.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "pc/child_process.h"
#include "pc/keyboard.h"
#include "pc/video.h"

extern char** environ;

namespace pc::attach {

namespace {

uint64_t steadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

AttachedHost::AttachedHost(int channel, SharedScreen* screen)
    : channel_(channel), screen_(screen), start_(steadyMs()) {
  video().markAll();
}

AttachedHost::~AttachedHost() {
  ::munmap(screen_, sizeof *screen_);
  ::close(channel_);
}

uint64_t AttachedHost::milliseconds() {
  clockRead_ = true;
  return steadyMs() - start_;
}

void AttachedHost::present() {
  if (!video().damage().any()) return;
  publish(video(), *screen_);
  video().clearDamage();
  lastPublish_ = steadyMs();
  // A notice still unread says the same; the parent reads the latest screen anyway.
  int error = sendMessage(channel_, Message{MessageType::Changed});
  if (error == EPIPE || error == ECONNRESET) hangUp();
}

bool AttachedHost::pump(int waitMs) {
  if (waitMs != 0) {
    pollfd fd{channel_, POLLIN, 0};
    while (::poll(&fd, 1, waitMs) < 0 && errno == EINTR) {
    }
  }
  bool input = false;
  for (;;) {
    Message message{};
    int error = receiveMessage(channel_, message);
    if (error == EAGAIN) return input;
    if (error != 0) hangUp();
    switch (message.type) {
      case MessageType::Key: keyboard().push(KeyPress{message.code, message.flag != 0}); break;
      case MessageType::Shift: keyboard().setShiftHeld(message.flag != 0); break;
      case MessageType::Break: keyboard().signalBreak(); break;
      case MessageType::Close: hangUp();
      default: continue;
    }
    input = true;
  }
}

void AttachedHost::idle() {
  // A program that polls between every few things it draws is shown a frame at a time.
  if (steadyMs() - lastPublish_ >= kFrameMs) present();
  if (pump(0)) {
    quiet_ = 0;
    return;
  }
  if (++quiet_ < kQuietPolls) return;
  present();
  pump(clockRead_ ? kClockWaitMs : kIdleWaitMs);
  clockRead_ = false;
}

void AttachedHost::waitUntil(uint64_t deadline) { wait(deadline, false); }

void AttachedHost::waitForInput(uint64_t deadline) { wait(deadline, true); }

void AttachedHost::wait(uint64_t deadline, bool untilInput) {
  present();
  for (;;) {
    uint64_t now = milliseconds();
    if (now >= deadline || (untilInput && keyWaiting())) return;
    pump(static_cast<int>(std::min<uint64_t>(deadline - now, kIdleWaitMs)));
  }
}

void AttachedHost::suspend() {
  // The program's own child writes to the terminal, which the window shows meanwhile.
  sendMessage(channel_, Message{MessageType::Hide});
}

void AttachedHost::resume() {
  sendMessage(channel_, Message{MessageType::Show});
  video().markAll();
  present();
}

int AttachedHost::runProgram(const std::vector<std::string>& arguments, int& exitCode) {
  std::vector<std::string> environment;
  std::string display = "colour";
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text = *entry;
    if (!text.starts_with("PC_DISPLAY=")) {
      environment.emplace_back(text);
      continue;
    }
    std::string_view value = text.substr(11);
    if (value == "colour" || value == "color" || value == "mono" || value == "vga-text") {
      display = value;
    }
  }
  environment.push_back("PC_DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  suspend();
  pid_t child = 0;
  int error = spawnChild(arguments, nullptr, 0, envp.data(), child);
  int status = 0;
  while (error == 0 && ::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) error = errno;
  }
  if (error == 0) exitCode = exitCodeOf(status);
  resume();
  return error;
}

void AttachedHost::endProgram(int exitCode, std::string_view message) {
  present();
  // The message goes to the terminal, which the window shows once the program is gone.
  if (!message.empty()) std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  sendMessage(channel_, Message{MessageType::Detach});
  std::exit(exitCode);
}

void AttachedHost::hangUp() {
  std::fflush(stdout);
  std::exit(129);
}

}  // namespace pc::attach
