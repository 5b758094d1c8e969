// The platform start-up's choice of host and display adapter.

#include "pc/host/boot/display_choice.h"

#include <gtest/gtest.h>

namespace pc::boot {
namespace {

// A named setting goes before what was found: colour gives the terminal although a display exists.
// An empty or auto setting takes the window when there is a display and the program is
// full-screen; otherwise the terminal's colours pick between the 3, 3, 3 machine and the 1, 1, 7
// one.
TEST(DisplayChoice, FromSettingAndEnvironment) {
  struct Case {
    const char* name;
    // Filled by position: setting, graphicalDisplay, fullScreen, terminalColours, and noPictures
    // where a fifth value is given. The flags look alike in a row, so swapping two of them still
    // compiles and tests another case.
    DisplayEnvironment env;
    HostKind host;
    int adapter, display, mode;
    // explicitWindow is true for the setting window alone, not for a window that auto picked;
    // unknown is true for sparkly, which otherwise gets the same answer as auto.
    bool explicitWindow, unknown;
  };
  // clang-format off
  const Case cases[] = {
      {"auto with a display: window", {"", true, true, true}, HostKind::Window, 5, 5, 3, false, false},
      {"auto named", {"auto", true, true, true}, HostKind::Window, 5, 5, 3, false, false},
      {"auto without a display: colour text", {"", false, true, true}, HostKind::Terminal, 3, 3, 3, false, false},
      {"line-mode program stays in the terminal", {"", true, false, true}, HostKind::Terminal, 3, 3, 3, false, false},
      {"no colours: monochrome", {"", false, true, false}, HostKind::Terminal, 1, 1, 7, false, false},
      {"window asked for", {"window", false, true, true}, HostKind::Window, 5, 5, 3, true, false},
      {"window asked for by the installer", {"window", false, false, true}, HostKind::Window, 5, 5, 3, true, false},
      {"colour even with a display", {"colour", true, true, true}, HostKind::Terminal, 3, 3, 3, false, false},
      {"American spelling", {"color", true, true, true}, HostKind::Terminal, 3, 3, 3, false, false},
      {"colour even without colours", {"colour", false, true, false}, HostKind::Terminal, 3, 3, 3, false, false},
      {"mono", {"mono", true, true, true}, HostKind::Terminal, 1, 1, 7, false, false},
      {"vga text", {"vga-text", true, true, true}, HostKind::Terminal, 5, 5, 3, false, false},
      {"unknown setting acts as auto", {"sparkly", false, true, true}, HostKind::Terminal, 3, 3, 3, false, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    DisplayChoice choice = chooseDisplay(c.env);
    EXPECT_EQ(choice.host, c.host) << c.name;
    EXPECT_EQ(choice.machine.adapter, c.adapter) << c.name;
    EXPECT_EQ(choice.machine.display, c.display) << c.name;
    EXPECT_EQ(choice.machine.initialMode, c.mode) << c.name;
    EXPECT_EQ(choice.explicitWindow, c.explicitWindow) << c.name;
    EXPECT_EQ(choice.unknownSetting, c.unknown) << c.name;
  }
}

// The player keeps to its terminal: a window of its own only by name or with no
// terminal to play in; the menu takes the window it is given.
TEST(DisplayChoice, AProgramThatKeepsToItsTerminal) {
  struct Case {
    const char* name;
    const char* setting;
    // display joins the setting in the environment; the next three flags go straight to
    // keepsToTerminal. stays is true where a chosen window is given up for the terminal, so a row
    // whose choice is already the terminal, such as the one told colour, expects false.
    bool display, windowProgram, terminal, insideOurWindow, stays;
  };
  const Case cases[] = {
      {"player in a terminal on a desktop", "", true, false, true, false, true},
      {"player from a desktop, no terminal", "", true, false, false, false, false},
      {"player asked for a window in a terminal", "window", true, false, true, false, false},
      {"player asked for a window without a display", "window", false, false, true, false, false},
      {"player without a display", "", false, false, true, false, false},
      {"player told colour", "colour", true, false, false, false, false},
      {"player in our window, not attached", "window", true, false, true, true, true},
      {"menu in a terminal on a desktop", "", true, true, true, false, false},
      {"menu in our window, not attached", "", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    // Full screen and colours are true in every row, because a line-mode program would get the
    // terminal from chooseDisplay itself and leave keepsToTerminal nothing to decide.
    DisplayChoice choice = chooseDisplay({c.setting, c.display, true, true});
    EXPECT_EQ(keepsToTerminal(choice, c.windowProgram, c.terminal, c.insideOurWindow), c.stays)
        << c.name;
  }
}

// terminalMachine gives a terminal's machine even for the setting window, where chooseDisplay
// picks the window host. That setting names no colour class, so the terminal's colours decide:
// with them the adapter is EGA, without them the machine is monochrome.
TEST(DisplayChoice, TerminalFallbackKeepsTheColourClass) {
  EXPECT_EQ(terminalMachine({"window", true, true, true}).adapter, kAdapterEga);
  EXPECT_EQ(terminalMachine({"window", true, true, false}).initialMode, kModeMonoText);
  EXPECT_EQ(terminalMachine({"", true, true, false}).adapter, kAdapterMda);
}

TEST(DisplayChoice, ReadsTheEnvironment) {
  struct Var {
    const char* name;
    const char* value;  // null: unset
  };
  auto with = [](std::initializer_list<Var> vars, bool fullScreen) {
    // Every variable the checks rely on is cleared first, since a developer's own TMUX or
    // NO_COLOR, or a value from the call before, would change the answer.
    for (const char* n :
         {"PC_DISPLAY", "DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR", "TERM", "TMUX", "STY"}) {
      unsetenv(n);
    }
    for (const Var& v : vars) {
      // A null value leaves the variable unset, while an empty string sets it to empty; the
      // DISPLAY and NO_COLOR checks below need that difference.
      if (v.value) setenv(v.name, v.value, 1);
    }
    return readDisplayEnvironment(fullScreen);
  };
  DisplayEnvironment env =
      with({{"TERM", "xterm-256color"}, {"DISPLAY", ":0"}, {"PC_DISPLAY", "mono"}}, true);
  EXPECT_EQ(env.setting, "mono");
  EXPECT_TRUE(env.graphicalDisplay);
  EXPECT_TRUE(env.terminalColours);
  EXPECT_TRUE(env.fullScreen);
  EXPECT_TRUE(with({{"TERM", "xterm"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false).graphicalDisplay);
  // An empty DISPLAY counts as no display, so the variable's mere presence is not enough.
  EXPECT_FALSE(with({{"TERM", "xterm"}, {"DISPLAY", ""}}, true).graphicalDisplay);
  EXPECT_FALSE(with({{"TERM", "xterm"}, {"NO_COLOR", "1"}}, true).terminalColours);
  EXPECT_TRUE(with({{"TERM", "xterm"}, {"NO_COLOR", ""}}, true).terminalColours);  // empty: unset
  EXPECT_FALSE(with({{"TERM", "dumb"}}, true).terminalColours);
  EXPECT_FALSE(with({{"TERM", "xterm-mono"}}, true).terminalColours);
  EXPECT_FALSE(with({}, true).terminalColours);
  EXPECT_TRUE(with({{"TERM", "linux"}}, true).terminalColours);
  EXPECT_TRUE(with({{"TERM", "tmux-256color"}}, true).terminalColours);
  // Multiplexers and terminals that draw no pictures are not asked about them.
  EXPECT_FALSE(with({{"TERM", "xterm-256color"}}, true).noPictures);
  // TERM is the same as in the check above, so TMUX alone turns pictures off; STY does the same in
  // the next check.
  EXPECT_TRUE(
      with({{"TERM", "xterm-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true).noPictures);
  EXPECT_TRUE(with({{"TERM", "xterm-256color"}, {"STY", "1.pts-0.host"}}, true).noPictures);
  EXPECT_TRUE(with({{"TERM", "screen-256color"}}, true).noPictures);
  EXPECT_TRUE(with({{"TERM", "tmux-256color"}}, true).noPictures);
  EXPECT_TRUE(with({{"TERM", "linux"}}, true).noPictures);
  EXPECT_TRUE(with({{"TERM", "dumb"}}, true).noPictures);
}

TEST(DisplayChoice, PicturesInTheTerminal) {
  struct Case {
    const char* name;
    DisplayEnvironment env;
    Pictures pictures;
  };
  // The setting decides first: vga gives Always even with noPictures set as the fifth value, and
  // the text settings give Never. Otherwise noPictures or a line-mode program gives Never and the
  // rest give Ask; missing colours do not matter.
  const Case cases[] = {
      {"auto asks", {"", false, true, true}, Pictures::Ask},
      {"auto named asks", {"auto", false, true, true}, Pictures::Ask},
      {"unknown setting asks as auto", {"sparkly", false, true, true}, Pictures::Ask},
      {"vga forces", {"vga", false, true, true}, Pictures::Always},
      {"vga forces even in tmux", {"vga", false, true, true, true}, Pictures::Always},
      {"colour keeps text", {"colour", false, true, true}, Pictures::Never},
      {"mono keeps text", {"mono", false, true, true}, Pictures::Never},
      {"vga-text keeps text", {"vga-text", false, true, true}, Pictures::Never},
      {"inside tmux: text", {"", false, true, true, true}, Pictures::Never},
      {"line-mode program: text", {"", false, false, true}, Pictures::Never},
      {"no colours still asks", {"", false, true, false}, Pictures::Ask},
  };
  for (const Case& c : cases) {
    DisplayChoice choice = chooseDisplay(c.env);
    // No row has a graphical display or the setting window, so each lands in the terminal, where
    // chooseDisplay and terminalPictures must give the same answer.
    EXPECT_EQ(choice.host, HostKind::Terminal) << c.name;
    EXPECT_EQ(choice.pictures, c.pictures) << c.name;
    EXPECT_EQ(terminalPictures(c.env), c.pictures) << c.name;
  }
  // vga is a known setting; with a display it is still the terminal's picture.
  DisplayChoice vga = chooseDisplay({"vga", true, true, true});
  EXPECT_FALSE(vga.unknownSetting);
  EXPECT_EQ(vga.host, HostKind::Terminal);
  EXPECT_EQ(vga.machine.adapter, kAdapterVga);
  EXPECT_EQ(vga.machine.display, kDisplayAnalogColour);
  EXPECT_EQ(pictureMachine().adapter, kAdapterVga);
  // The window host's own choice has no terminal pictures.
  EXPECT_EQ(chooseDisplay({"", true, true, true}).pictures, Pictures::Never);
}

}  // namespace
}  // namespace pc::boot
