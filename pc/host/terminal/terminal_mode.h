#pragma once
// The real terminal's mode: raw input, the alternate screen, mouse reporting and the
// window title for full-screen programs, auto-wrap off. Leaving restores all of it from
// bytes and a termios prepared in advance, so that signal handlers can do it safely.
// The signal handlers restore the terminal on every signal whose default ends the
// program (faults on a stack of their own, so that even a stack overflow restores it),
// then end it as the default would; they wake the host on SIGWINCH and SIGCONT. Ctrl-C
// and Ctrl-\ are keys, and the signals the terminal raises for them while it is handed
// back (a child program runs, a Ctrl-Z is being handled) never end the program.
// Ctrl-Z (SIGTSTP) is only noted; the host's loop stops the program (stopForShell), with
// the input still queued discarded before the terminal leaves raw mode.

#include <string>

namespace pc::term {

struct TerminalSetup {
  int inFd = 0;             // a terminal, or -1 when input is not one
  int outFd = 1;            // a terminal, or -1 when output is not one
  std::string enterScreen;  // the alternate screen (smcup/rmcup); empty: none
  std::string leaveScreen;
  bool mouse = false;             // mouse reporting 1000/1002/1006
  bool pixelMouse = false;        // with the position in pixels (1016)
  bool allMotion = false;         // motion without a button too (1003), for a drawn pointer
  std::string clearPictures;      // what takes pictures off the screen on leaving
  std::string title;              // the window title while the program runs; empty: left alone
  std::string leaveLineDrawing;   // rmacs, for a terminal left in its line-drawing set
  std::string enableLineDrawing;  // enacs, sent with the rest whenever the mode is entered
};

// Remembers the terminal's settings and installs the signal handlers (once).
void prepareTerminal(const TerminalSetup& setup);
// Raw mode and screen set-up; again after a child program ran.
void enterTerminalMode();
// Everything back as it was. Async-signal-safe; does nothing when not entered.
void leaveTerminalMode();
bool terminalModeActive();

// A descriptor that becomes readable when a signal wants the host's attention (resize,
// continue after a stop). takeRedraw() tells whether a full redraw is due.
int wakeFd();
bool takeRedraw();
bool redrawPending();
void drainWake();

// A Ctrl-Z (SIGTSTP) came and the program has not acted on it yet.
bool stopRequested();
// Acts on a stop request: where the shell can stop and continue the program (its
// process group is not orphaned), the terminal is handed back, the program stops, and
// once continued the terminal is taken again with a redraw due. Elsewhere (the program
// is its terminal's session leader, or runs under one that has no job control) Ctrl-Z
// does nothing. True when the program was stopped.
bool stopForShell();

// While on, a child's end or stop (SIGCHLD) makes wakeFd() readable too, so that one wait
// covers the child and the program's own signals.
void wakeOnChildEvents(bool on);

}  // namespace pc::term
