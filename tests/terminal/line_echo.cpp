// A line-mode program for the terminal host's tests: asks for a line through the
// teletype, echoes it, ends. Ctrl-Break (or the end of a piped input) ends it with
// exit code 3 and a message.

#include <string>

#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/video.h"

const pc::ProgramInfo kProgramInfo = {"line_echo", false};

namespace {
void say(const std::string& text) {
  for (char ch : text) pc::video().teletype(static_cast<uint8_t>(ch), 0x0E);
}
}  // namespace

void ProgramMain() {
  pc::video().setMode(pc::kModeColourText);
  pc::video().setTextWindow(0, 7, 79, 24);
  say("Name? ");
  std::string line;
  for (;;) {
    if (pc::keyboard().takeBreak()) pc::dos().terminate(3, "Stopped.\r\n");
    auto key = pc::keyboard().take();
    if (!key) continue;
    if (key->code == 13) break;
    if (key->code < 256) {
      line += static_cast<char>(key->code);
      pc::video().teletype(static_cast<uint8_t>(key->code), 0x0F);
    }
  }
  say("\r\nHello, " + line + " \x81\r\n");
  pc::dos().terminate(0);
}
