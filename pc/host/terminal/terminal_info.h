#pragma once
// What the terminfo database says of a terminal type, read through ncurses' low-level
// library: only the capabilities this host uses.

#include <string>

namespace pc::term {

struct TerminalInfo {
  bool known = false;                        // the database has the type
  bool cursorAddress = false;                // cup
  int colours = 0;                           // colors (0: none)
  bool brightColours = false;                // colours 8-15 as such (16 colours or aixterm codes)
  bool directColour = false;                 // the RGB or Tc flag
  std::string enterScreen, leaveScreen;      // smcup, rmcup: the alternate screen
  bool mouse = false;                        // kmous: xterm mouse reports
  std::string acsPairs, enterAcs, leaveAcs;  // acsc, smacs, rmacs
  std::string enableAcs;                     // enacs: makes the line-drawing set available
  bool titles = false;                       // XT: xterm's title sequences (with the title stack)
  bool repeat = false;                       // rep as ECMA-48's REP (the character, then CSI n b)
};

// Reads the entry of `type` (TERM); an unknown or empty type gives known = false.
TerminalInfo readTerminalInfo(const char* type);

}  // namespace pc::term
