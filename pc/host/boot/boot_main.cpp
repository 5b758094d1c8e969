// The platform's start-up: picks a host and a display adapter, powers the stand-in PC
// on and runs the program. The program ends through the host (endProgram), which puts
// the terminal or window back as it was.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "pc/host.h"
#include "pc/host/attach/attached_host.h"
#include "pc/host/boot/command_line.h"
#include "pc/host/boot/display_choice.h"
#include "pc/host/boot/window_module.h"
#include "pc/host/terminal/terminal_host.h"
#include "pc/host/terminal/terminal_query.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/program_arguments.h"

namespace {

// A standard descriptor that came closed gets /dev/null before anything is opened, so
// that no descriptor the host opens takes its place (closed input reads as its end).
void fillClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fillClosedStandardDescriptors();
  using namespace pc;
  const ProgramInfo& info = kProgramInfo;
  const char* command = boot::commandName(info);
  // The start-up's own arguments: -h, -V and the directory to start in; a program that
  // reads its own command line gets it instead, before any host starts.
  if (info.readArguments) {
    setProgramArguments(argc, argv);
    if (int answer = info.readArguments(); answer >= 0) return answer;
  } else if (int answer = boot::takeCommandLine(argc, argv, info); answer >= 0) {
    return answer;
  }
  boot::DisplayEnvironment env = boot::readDisplayEnvironment(info.fullScreen);
  boot::DisplayChoice choice = boot::chooseDisplay(env);
  if (choice.unknownSetting) {
    std::fprintf(stderr,
                 "%s: PC_DISPLAY=%s is not one of window, vga, colour, mono, vga-text, auto\n",
                 command, env.setting.c_str());
  }

  Host* host = nullptr;
  std::unique_ptr<term::TerminalHost> terminal;
  // A program run inside a window of ours shows in that window instead of a second one;
  // a program that keeps to its terminal (the player) otherwise stays there unless a
  // window is asked for by name or it has no terminal.
  const char* offer = std::getenv(attach::kOfferVariable);
  bool insideOurWindow = offer && *offer;
  // Only such a program asks whether it has a terminal here.
  bool terminalThere =
      !info.window && term::TerminalHost::terminalAvailable(term::capsFromEnvironment());
  std::unique_ptr<Host> attached = attach::takeOffer(choice.host == boot::HostKind::Window);
  if (attached) {
    host = attached.get();
  } else if (boot::keepsToTerminal(choice, info.window, terminalThere, insideOurWindow)) {
    choice.host = boot::HostKind::Terminal;
    choice.machine = boot::terminalMachine(env);
    choice.pictures = boot::terminalPictures(env);
  }
  if (!host && choice.host == boot::HostKind::Window) {
    std::string why;
    host = boot::loadWindowHost(info, why);
    // The window draws dot cells in its text modes (a child's Braille among them).
    choice.machine.textDots = DotShape::Braille;
    if (!host) {
      if (choice.explicitWindow) {
        std::fprintf(stderr, "%s: no window (%s); using the terminal\n", command, why.c_str());
      }
      choice.machine = boot::terminalMachine(env);
      choice.pictures = boot::terminalPictures(env);
    }
  }
  if (!host) {
    term::OutputSet output = term::capsFromEnvironment();
    if (info.fullScreen && !term::TerminalHost::terminalAvailable(output)) {
      std::fprintf(stderr,
                   "%s: needs a terminal on standard input and output (or a graphical "
                   "display with PC_DISPLAY=window)\n",
                   command);
      return 1;
    }
    // A terminal that draws pictures shows the VGA's graphics screen as one.
    std::optional<term::PictureAbilities> pictures;
    term::QueryResult answers;
    if (choice.pictures != boot::Pictures::Never && info.fullScreen) {
      answers = term::askTerminal(0, 1);
      pictures = answers.pictures;
      if (!pictures && choice.pictures == boot::Pictures::Always)
        pictures = term::PictureAbilities{};
      std::string why;
      if (pictures && !term::picturesLoadable(*pictures, why)) {
        std::fprintf(stderr, "%s: no pictures (%s); showing text\n", command, why.c_str());
        pictures.reset();
      }
      if (pictures) choice.machine = boot::pictureMachine();
    }
    choice.machine.mousePresent = info.fullScreen;
    choice.machine.textDots = output.dots;
    if (const char* dots = std::getenv("PC_DOTS"); dots && !term::knownDotsSetting(dots)) {
      std::fprintf(stderr, "%s: PC_DOTS=%s is not one of braille, sextants, blocks, auto\n",
                   command, dots);
    }
    terminal = std::make_unique<term::TerminalHost>(info.fullScreen, std::move(output));
    if (pictures) terminal->usePictures(*pictures);
    terminal->takeTyped(std::move(answers.typed));
    host = terminal.get();
  }

  setHost(host);
  powerOn(choice.machine);
  if (terminal) terminal->start();
  try {
    ProgramMain();
  } catch (const std::exception& e) {
    host->endProgram(70, std::string(command) + ": internal error: " + e.what() + "\n");
  }
  host->endProgram(0, {});
}
