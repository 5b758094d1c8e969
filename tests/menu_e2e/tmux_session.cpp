/*
 * Drives a program inside a private tmux server by building tmux command lines and running them
 * through the shell. The constructor starts server and session, input goes in through send-keys,
 * and capture-pane output comes back as a PaneScreen. Waiting means capturing again until a
 * predicate holds. The destructor kills the server, ending the session.
 */
#include "tests/menu_e2e/tmux_session.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

namespace menu_e2e {

std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

TmuxSession::TmuxSession(const std::string& command, const std::string& directory) {
  static int sessions = 0;
  server_ = "menu-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  Shell(tmux() + " -f /dev/null new-session -d -s menu -x 80 -y 25 -c " + Quote(directory) + " " +
        Quote(command));
  // The status line would take one of the 25 rows. The option needs the server that new-session
  // has just started.
  Shell(tmux() + " set-option -g status off");
}

TmuxSession::~TmuxSession() { Shell(tmux() + " kill-server 2>/dev/null"); }

std::string TmuxSession::tmux() const { return "tmux -L " + server_; }

void TmuxSession::keys(const std::string& tmuxKeys) {
  Shell(tmux() + " send-keys -t menu " + tmuxKeys);
}

void TmuxSession::bytes(const std::string& raw) {
  std::string hex;
  char part[4];
  // Unsigned, because a negative char would print as eight hex digits and be cut short by the
  // four-byte buffer.
  for (unsigned char c : raw) {
    std::snprintf(part, sizeof part, "%02x ", c);
    hex += part;
  }
  Shell(tmux() + " send-keys -t menu -H " + hex);
}

void TmuxSession::click(int column, int row) {
  // SGR reports count cells from 1, so cell (0, 0) is sent as 1;1.
  const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
  bytes("\x1b[<0;" + at + "M");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  bytes("\x1b[<0;" + at + "m");
}

PaneScreen TmuxSession::screen() const {
  return PaneScreen(Shell(tmux() + " capture-pane -p -e -N -t menu"));
}

bool TmuxSession::waitFor(const std::function<bool(const PaneScreen&)>& done,
                          std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done(screen())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::waitForText(const std::string& cp437, std::chrono::milliseconds limit) const {
  return waitFor([&](const PaneScreen& s) { return s.contains(cp437); }, limit);
}

int TmuxSession::panePid() const {
  return std::atoi(Shell(tmux() + " display-message -p -t menu '#{pane_pid}'").c_str());
}

}  // namespace menu_e2e
