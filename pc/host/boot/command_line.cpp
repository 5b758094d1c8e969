/*
 * Turns the arguments into a request and acts on it before the program starts. readCommandLine()
 * parses without printing or changing anything; takeCommandLine() then passes its result either to
 * printAnswer(), for help, version or a usage error, or to enterDirectory(). A result of -1 lets
 * the program run, and 0 or more is an exit code.
 */
#include "pc/host/boot/command_line.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "pc/host/boot/install_layout.h"

namespace pc::boot {

namespace {

// The names listed here are compared as plain strings in display_choice.cpp, so a new setting has
// to be added in both places. The spelling "color" is accepted there as well.
constexpr std::string_view kDisplayHelp =
    "Display (the environment variable PC_DISPLAY):\n"
    "  auto      (the default) a window when a graphical display is there (DISPLAY\n"
    "            or WAYLAND_DISPLAY) and the program is full screen, otherwise colour\n"
    "            text in the terminal, or monochrome text when the terminal has no\n"
    "            colours or NO_COLOR is set; a terminal that answers that it draws\n"
    "            pictures (sixel, kitty) shows the VGA's graphics as a picture\n"
    "  window    VGA colour in a window\n"
    "  vga       VGA colour in the terminal, graphics as a picture\n"
    "  colour    colour text in the terminal\n"
    "  mono      monochrome text in the terminal\n"
    "  vga-text  a VGA adapter in the terminal (for testing)\n"
    "A terminal that cannot address its cursor (TERM=dumb, or a TERM without a\n"
    "terminfo entry) counts as no terminal.\n";

constexpr std::string_view kOptionsHelp =
    "Arguments:\n"
    "  DIRECTORY      start in this directory instead of the current one\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "Any other argument that starts with - is an error (exit status 2).\n";

}  // namespace

// The first deciding argument ends the reading: "-h --bad" asks for help, while "--bad -h" is a
// usage error. A directory read before -h stays in the result but is not entered, as the request
// is no longer Run.
CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine command;
  bool operandsOnly = false;
  bool haveDirectory = false;
  auto usage = [&command](std::string problem) {
    command.request = Request::Usage;
    command.problem = std::move(problem);
    return command;
  };
  for (int i = 1; i < argc && argv[i]; ++i) {
    std::string_view argument(argv[i]);
    // A lone "-" counts as an unknown option. After "--" this test is skipped, so "-- -x" starts
    // in a directory named "-x", and a second "--" is a directory name too.
    if (!operandsOnly && argument.starts_with('-')) {
      if (argument == "--") {
        operandsOnly = true;
      } else if (argument == "-h" || argument == "--help") {
        command.request = Request::Help;
        return command;
      } else if (argument == "-V" || argument == "--version") {
        command.request = Request::Version;
        return command;
      } else {
        return usage("unknown option '" + std::string(argument) + "'");
      }
      continue;
    }
    if (haveDirectory) {
      return usage("one directory at most ('" + std::string(argument) + "' is a second)");
    }
    // Refused because an empty directory in the result means that none was given, which
    // takeCommandLine() relies on.
    if (argument.empty()) return usage("an empty directory name");
    command.directory = argument;
    haveDirectory = true;
  }
  return command;
}

const char* commandName(const ProgramInfo& info) { return info.command ? info.command : info.name; }

std::string usageLine(const ProgramInfo& info) {
  return std::string("Usage: ") + commandName(info) + " [-h | -V] [DIRECTORY]\n";
}

std::string helpText(const ProgramInfo& info) {
  std::string text = usageLine(info) + "\n";
  if (info.about) text += std::string(info.about) + "\n";
  text += kDisplayHelp;
  text += "\n";
  text += kOptionsHelp;
  return text;
}

std::string versionText(const ProgramInfo& info) {
  return std::string(commandName(info)) + " " + PACKAGE_VERSION + "\n";
}

int printAnswer(const CommandLine& command, const ProgramInfo& info) {
  if (command.request == Request::Usage) {
    std::string text =
        std::string(commandName(info)) + ": " + command.problem + "\n" + usageLine(info);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
  }
  // A Run request must not reach this function: whatever is neither Usage nor Help prints the
  // version.
  std::string text = command.request == Request::Help ? helpText(info) : versionText(info);
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // fwrite may only have filled the buffer, so an error such as a full disk can first show at the
  // flush. The flush stands first in the test so that it runs even after a short write.
  written = std::fflush(stdout) == 0 && written;
  if (!written) {
    std::fprintf(stderr, "%s: cannot write: %s\n", commandName(info), std::strerror(errno));
    return 1;
  }
  return 0;
}

std::string enterDirectory(const ProgramInfo& info, const std::string& directory) {
  // Reads errno when called, so it has to follow the failed call directly.
  auto failure = [&](const char* what) {
    return std::string(commandName(info)) + ": " + what + " " + directory + ": " +
           std::strerror(errno) + "\n";
  };
  if (chdir(directory.c_str()) != 0) return failure("cannot change to");
  // The programs list the directory they start in; one that cannot be listed is told now.
  DIR* listing = opendir(".");
  // By now the process has already moved into the directory and is not moved back;
  // takeCommandLine() answers the problem with exit code 2.
  if (!listing) return failure("cannot read");
  closedir(listing);
  return {};
}

int takeCommandLine(int argc, const char* const* argv, const ProgramInfo& info) {
  CommandLine line = readCommandLine(argc, argv);
  if (line.request != Request::Run) return printAnswer(line, info);
  if (line.directory.empty()) return -1;
  std::string problem = enterDirectory(info, line.directory);
  if (problem.empty()) return -1;
  std::fputs(problem.c_str(), stderr);
  return 2;
}

}  // namespace pc::boot
