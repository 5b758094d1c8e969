#include "pc/host/attach/attached_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "pc/child_process.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/video.h"

namespace pc::attach {

AttachedHost::AttachedHost(UniqueFd channel, Mapping screen)
    : channel_(std::move(channel)), screen_(std::move(screen)), start_(monotonicMs()) {
  video().markAll();
}

uint64_t AttachedHost::milliseconds() {
  pacer_.clockRead();
  return monotonicMs() - start_;
}

void AttachedHost::present() {
  if (!video().damage().any()) return;
  publish(video(), *screen_.as<SharedScreen>());
  video().clearDamage();
  lastPublish_ = monotonicMs();
  // A notice still unread says the same; the parent reads the latest screen anyway.
  int error = sendMessage(channel_.get(), Message{MessageType::Changed});
  if (error == EPIPE || error == ECONNRESET) hangUp();
}

bool AttachedHost::pump(int waitMs) {
  if (waitMs != 0) {
    pollfd fd{channel_.get(), POLLIN, 0};
    while (::poll(&fd, 1, waitMs) < 0 && errno == EINTR) {
    }
  }
  bool input = false;
  for (;;) {
    Message message{};
    int error = receiveMessage(channel_.get(), message);
    if (error == EAGAIN) return input;
    if (error == EBADMSG) continue;  // not a message: skipped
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
  if (monotonicMs() - lastPublish_ >= Pacing::kSettleMs) present();
  if (!pacer_.blockNow(pump(0))) return;
  present();
  pump(pacer_.blockMs(kIdleWaitMs));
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
  sendMessage(channel_.get(), Message{MessageType::Hide});
}

void AttachedHost::resume() {
  sendMessage(channel_.get(), Message{MessageType::Show});
  video().markAll();
  present();
}

ChildEnvironment childEnvironment() {
  std::string display = "colour";
  ChildEnvironment environment([&display](std::string_view entry) {
    if (!entry.starts_with("PC_DISPLAY=")) return false;
    std::string_view value = entry.substr(11);
    if (value == "colour" || value == "color" || value == "mono" || value == "vga-text") {
      display = value;
    }
    return true;
  });
  environment.add("PC_DISPLAY=" + display);
  return environment;
}

void AttachedHost::endProgram(int exitCode, std::string_view message) {
  present();
  // The message goes to the terminal, which the window shows once the program is gone.
  if (!message.empty()) std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  sendMessage(channel_.get(), Message{MessageType::Detach});
  std::exit(exitCode);
}

void AttachedHost::hangUp() {
  std::fflush(stdout);
  std::exit(129);
}

}  // namespace pc::attach
