#pragma once
// Which host and which display adapter the stand-in PC gets, from the platform setting
// PC_DISPLAY and what the environment offers. Pure, so that it can be tested.

#include <string>

#include "pc/machine.h"

namespace pc::boot {

enum class HostKind { Window, Terminal };

struct DisplayEnvironment {
  std::string setting;            // PC_DISPLAY: window, vga, colour, mono, vga-text, auto or empty
  bool graphicalDisplay = false;  // DISPLAY or WAYLAND_DISPLAY set
  bool fullScreen = true;         // the program's kind
  bool terminalColours = true;    // the terminal shows colours and NO_COLOR is not set
  // Inside tmux or screen (TMUX, STY, TERM), or on a terminal that is known to draw no
  // pictures (the Linux console, a dumb terminal): the terminal is not asked.
  bool noPictures = false;
};

// Whether the terminal host shows the graphics screen as a picture: never, when the
// terminal says it draws them, or always (PC_DISPLAY=vga).
enum class Pictures { Never, Ask, Always };

struct DisplayChoice {
  HostKind host = HostKind::Terminal;
  MachineConfig machine;
  bool explicitWindow = false;          // the window was asked for by name
  bool unknownSetting = false;          // PC_DISPLAY held something else (auto is used)
  Pictures pictures = Pictures::Never;  // for the terminal host
};

DisplayChoice chooseDisplay(const DisplayEnvironment& env);
// Whether a program that keeps to its terminal (`windowProgram` false: the player)
// stays there instead of the window chosen: unless the window was asked for by name or
// there is no terminal to play in (started from a desktop). Run inside a window of ours
// that it could not attach to, it stays on the terminal that window shows: never a
// second window.
bool keepsToTerminal(const DisplayChoice& choice, bool windowProgram, bool terminalThere,
                     bool insideOurWindow);
// The terminal's half of the choice when the window cannot be had.
MachineConfig terminalMachine(const DisplayEnvironment& env);
// The terminal's pictures: asked for a full-screen program unless the setting names a
// text class; always with vga.
Pictures terminalPictures(const DisplayEnvironment& env);
// The machine of a terminal that shows pictures: the VGA, as in the window.
MachineConfig pictureMachine();

// Reads the environment: PC_DISPLAY, DISPLAY, WAYLAND_DISPLAY, NO_COLOR, and the
// colours of TERM's terminfo entry.
DisplayEnvironment readDisplayEnvironment(bool fullScreen);

}  // namespace pc::boot
