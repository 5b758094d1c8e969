#include "pc/host/boot/display_choice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pc::boot {

namespace {

MachineConfig machine(int adapter, int display, int mode) {
  MachineConfig m;
  m.adapter = adapter;
  m.display = display;
  m.initialMode = mode;
  return m;
}

MachineConfig colourMachine() { return machine(kAdapterEga, kDisplayEnhancedColour, kModeColourText); }
MachineConfig monoMachine() { return machine(kAdapterMda, kDisplayMono, kModeMonoText); }
MachineConfig vgaMachine() { return machine(kAdapterVga, kDisplayAnalogColour, kModeColourText); }

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether a terminal of this TERM shows colours.
bool termHasColours(const char* term) {
  if (!term || !*term) return false;
  std::string_view t(term);
  if (t == "dumb" || t.find("mono") != std::string_view::npos) return false;
  static constexpr std::string_view kColourFamilies[] = {
      "xterm", "screen", "tmux", "linux", "rxvt", "vte", "alacritty", "kitty", "foot",
      "konsole", "gnome", "putty", "st", "wezterm", "cygwin", "ansi", "iterm", "contour"};
  for (std::string_view family : kColourFamilies) {
    if (t.substr(0, family.size()) == family) return true;
  }
  // Anything else: ask the terminal database.
  FILE* pipe = popen("tput colors 2>/dev/null", "r");
  if (!pipe) return false;
  int colours = 0;
  if (std::fscanf(pipe, "%d", &colours) != 1) colours = 0;
  pclose(pipe);
  return colours >= 8;
}

}  // namespace

MachineConfig terminalMachine(const DisplayEnvironment& env) {
  if (env.setting == "mono") return monoMachine();
  if (env.setting == "colour" || env.setting == "color") return colourMachine();
  if (env.setting == "vga-text") return vgaMachine();
  return env.terminalColours ? colourMachine() : monoMachine();
}

DisplayChoice chooseDisplay(const DisplayEnvironment& env) {
  DisplayChoice choice;
  const std::string& s = env.setting;
  bool known = s.empty() || s == "auto" || s == "window" || s == "colour" || s == "color" ||
               s == "mono" || s == "vga-text";
  choice.unknownSetting = !known;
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
  }
  return choice;
}

DisplayEnvironment readDisplayEnvironment(bool fullScreen) {
  DisplayEnvironment env;
  if (const char* s = std::getenv("PC_DISPLAY")) env.setting = s;
  env.graphicalDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY");
  env.fullScreen = fullScreen;
  env.terminalColours = !set("NO_COLOR") && termHasColours(std::getenv("TERM"));
  return env;
}

}  // namespace pc::boot
