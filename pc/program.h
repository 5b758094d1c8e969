#pragma once
// What a program tells the platform start-up about itself. Each program defines
// kProgramInfo and ProgramMain; the platform's main() picks a host and calls it.

namespace pc {

struct ProgramInfo {
  const char* name;  // for messages
  bool fullScreen;   // alternate screen and full-screen window (the menu) or line-mode
                     // text on the normal screen (the installer)
  const char* command = nullptr;  // the command's name, for --help and --version
  const char* about = nullptr;    // what --help tells of the program, its keys and files
  // What closing the window leaves on standard output before a normal end (the text the
  // program's own way out leaves); without it a close ends the program as a hang-up.
  const char* closeNotice = nullptr;
};

}  // namespace pc

extern const pc::ProgramInfo kProgramInfo;
void ProgramMain();
