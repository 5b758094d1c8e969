/*
 * Decides between window and terminal, and which display adapter the machine gets.
 * readDisplayEnvironment() gathers the variables into one struct, and the choosing functions work
 * from that struct alone. The terminal's machine and pictures have functions of their own because
 * the start-up calls them again when a chosen window is given up.
 */
#include "pc/host/boot/display_choice.h"

#include <cstdlib>

#include "pc/host/terminal/output_set.h"

namespace pc::boot {

namespace {

MachineConfig machine(int adapter, int display, int mode) {
  MachineConfig m;
  m.adapter = adapter;
  m.display = display;
  m.initialMode = mode;
  return m;
}

MachineConfig colourMachine() {
  return machine(kAdapterEga, kDisplayEnhancedColour, kModeColourText);
}
MachineConfig monoMachine() { return machine(kAdapterMda, kDisplayMono, kModeMonoText); }
MachineConfig vgaMachine() { return machine(kAdapterVga, kDisplayAnalogColour, kModeColourText); }

// A variable that is set but empty counts as unset, so an empty NO_COLOR leaves colours on.
bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

MachineConfig pictureMachine() { return vgaMachine(); }

Pictures terminalPictures(const DisplayEnvironment& env) {
  const std::string& s = env.setting;
  if (s == "vga") return Pictures::Always;
  // "window" belongs here because the question also comes up after the window could not be loaded;
  // the terminal then behaves as under auto.
  bool automatic = s.empty() || s == "auto" || s == "window";
  if (!automatic && s != "colour" && s != "color" && s != "mono" && s != "vga-text") {
    automatic = true;  // an unknown setting is auto
  }
  // "vga" has already returned Always, so neither tmux nor a program that is not full screen turns
  // its pictures off.
  if (!automatic || !env.fullScreen || env.noPictures) return Pictures::Never;
  return Pictures::Ask;
}

MachineConfig terminalMachine(const DisplayEnvironment& env) {
  if (env.setting == "vga") return vgaMachine();
  if (env.setting == "mono") return monoMachine();
  if (env.setting == "colour" || env.setting == "color") return colourMachine();
  if (env.setting == "vga-text") return vgaMachine();
  return env.terminalColours ? colourMachine() : monoMachine();
}

bool keepsToTerminal(const DisplayChoice& choice, bool windowProgram, bool terminalThere,
                     bool insideOurWindow) {
  if (windowProgram || choice.host != HostKind::Window) return false;
  // Being inside our window outweighs an explicit request: with PC_DISPLAY=window the player stays
  // in the terminal there, but elsewhere it gets its window.
  return insideOurWindow || (!choice.explicitWindow && terminalThere);
}

DisplayChoice chooseDisplay(const DisplayEnvironment& env) {
  DisplayChoice choice;
  const std::string& s = env.setting;
  bool known = s.empty() || s == "auto" || s == "window" || s == "colour" || s == "color" ||
               s == "mono" || s == "vga-text" || s == "vga";
  choice.unknownSetting = !known;
  // Asking by name skips the checks for a graphical display and a full-screen program. An unknown
  // setting goes through them like auto, so "vgaa" with DISPLAY set gives a full-screen program
  // the window.
  if (s == "window") {
    choice.host = HostKind::Window;
    choice.explicitWindow = true;
  } else if ((s.empty() || s == "auto" || !known) && env.graphicalDisplay && env.fullScreen) {
    choice.host = HostKind::Window;
  }
  if (choice.host == HostKind::Window) {
    choice.machine = vgaMachine();
  } else {
    choice.machine = terminalMachine(env);
    choice.pictures = terminalPictures(env);
  }
  return choice;
}

DisplayEnvironment readDisplayEnvironment(bool fullScreen) {
  DisplayEnvironment env;
  if (const char* s = std::getenv("PC_DISPLAY")) env.setting = s;
  env.graphicalDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY");
  env.fullScreen = fullScreen;
  // The terminal's own colours, as its terminfo entry gives them.
  env.terminalColours = !set("NO_COLOR") && term::readOutputEnvironment().terminal.colours >= 8;
  std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
  // The prefixes also cover names such as "screen-256color", while "linux" and "dumb" must match
  // whole. A missing TERM has become empty and also rules pictures out.
  env.noPictures = set("TMUX") || set("STY") || term.starts_with("screen") ||
                   term.starts_with("tmux") || term == "linux" || term == "dumb" || term.empty();
  return env;
}

}  // namespace pc::boot
