#pragma once
// What a program tells the platform start-up about itself. Each program defines
// kProgramInfo and ProgramMain; the platform's main() picks a host and calls it.

namespace pc {

struct ProgramInfo {
  const char* name;               // for messages
  bool fullScreen;                // alternate screen and full-screen window (the menu) or line-mode
                                  // text on the normal screen (the installer)
  const char* command = nullptr;  // the command's name, for --help and --version
  const char* about = nullptr;    // what --help tells of the program, its keys and files
  // A program that reads its own command line (the player) sets this. The start-up then
  // keeps the arguments for it (pc/program_arguments.h), answers no option itself, and
  // calls this before any host starts: a result of 0 or more ends the program at once
  // with that exit code (its help, its version, a usage error), -1 runs it.
  int (*readArguments)() = nullptr;
  // False for a program that keeps to its terminal (the player): run inside a window of
  // ours it shows in that window (attached); it opens a window of its own only when one
  // is asked for by name (PC_DISPLAY=window) or it has no terminal (started from a
  // desktop); anywhere else it runs on the terminal.
  bool window = true;
  // What closing the window leaves on standard output before a normal end (the text the
  // program's own way out leaves); without it a close ends the program as a hang-up.
  const char* closeNotice = nullptr;
  // Closing its own window is Ctrl-Break for a program that stops on it and ends itself
  // (the player: the song stops, the program ends with 0); the window hides at once.
  bool closeBreaks = false;
};

}  // namespace pc

extern const pc::ProgramInfo kProgramInfo;
void ProgramMain();
