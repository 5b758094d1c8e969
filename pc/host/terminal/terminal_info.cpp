#include "pc/host/terminal/terminal_info.h"

#include <cstring>

// ncurses' headers define short macros (lines, columns, ...): included last.
#include <curses.h>
#include <term.h>

namespace pc::term {

namespace {

std::string text(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

int number(const char* name) { return tigetnum(name); }

bool flag(const char* name) { return tigetflag(name) > 0; }

}  // namespace

TerminalInfo readTerminalInfo(const char* type) {
  TerminalInfo info;
  if (type == nullptr || *type == 0) return info;
  TERMINAL* saved = cur_term;
  int error = 0;
  // -1: no descriptor to ask for a size; the host asks the terminal itself.
  if (setupterm(type, -1, &error) != OK) return info;
  TERMINAL* entry = cur_term;
  info.known = true;
  info.cursorAddress = !text("cup").empty();
  int colours = number("colors");
  info.colours = colours > 0 ? colours : 0;
  if (info.colours >= 16) {
    info.brightColours = true;
  } else if (info.colours >= 8) {
    // Eight colours whose setaf still gives the aixterm codes for 8 to 15.
    std::string setaf = text("setaf");
    if (!setaf.empty()) {
      const char* bright = tiparm(setaf.c_str(), 9);
      info.brightColours = bright && std::strcmp(bright, "\x1b[91m") == 0;
    }
  }
  info.directColour = flag("RGB") || flag("Tc");
  info.enterScreen = text("smcup");
  info.leaveScreen = text("rmcup");
  info.mouse = !text("kmous").empty();
  info.acsPairs = text("acsc");
  info.enterAcs = text("smacs");
  info.leaveAcs = text("rmacs");
  info.enableAcs = text("enacs");
  info.titles = flag("XT");
  // Only the form that writes the character once and repeats it with CSI n-1 b: the host
  // writes REP itself, after a character it has written anyway.
  info.repeat = text("rep") == "%p1%c\x1b[%p2%{1}%-%db";
  set_curterm(saved);
  del_curterm(entry);
  return info;
}

}  // namespace pc::term
