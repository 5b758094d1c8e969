#include "pc/host/boot/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "pc/host/boot/install_layout.h"

namespace pc::boot {

namespace {

constexpr std::string_view kDisplayHelp =
    "Display (the environment variable PC_DISPLAY):\n"
    "  auto      (the default) a window when a graphical display is there (DISPLAY\n"
    "            or WAYLAND_DISPLAY) and the program is full screen, otherwise colour\n"
    "            text in the terminal, or monochrome text when the terminal has no\n"
    "            colours or NO_COLOR is set\n"
    "  window    VGA colour in a window\n"
    "  colour    colour text in the terminal\n"
    "  mono      monochrome text in the terminal\n"
    "  vga-text  a VGA adapter in the terminal (for testing)\n";

constexpr std::string_view kOptionsHelp =
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

const char* commandOf(const ProgramInfo& info) { return info.command ? info.command : info.name; }

}  // namespace

Request readCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    std::string_view argument(argv[i]);
    if (argument == "--") break;
    if (argument == "--help") return Request::Help;
    if (argument == "--version") return Request::Version;
  }
  return Request::Run;
}

std::string helpText(const ProgramInfo& info) {
  std::string text = std::string("Usage: ") + commandOf(info) + " [--help | --version]\n\n";
  if (info.about) text += std::string(info.about) + "\n";
  text += kDisplayHelp;
  text += "\n";
  text += kOptionsHelp;
  return text;
}

std::string versionText(const ProgramInfo& info) {
  return std::string(commandOf(info)) + " " + PACKAGE_VERSION + "\n";
}

int printAnswer(Request request, const ProgramInfo& info) {
  std::string text = request == Request::Help ? helpText(info) : versionText(info);
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  written = std::fflush(stdout) == 0 && written;
  if (!written) {
    std::fprintf(stderr, "%s: cannot write: %s\n", commandOf(info), std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace pc::boot
