#include "pc/host/attach/peer_check.h"

#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>
#include <string_view>

namespace pc::attach {

namespace {

std::string linkTarget(const std::string& path) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

}  // namespace

bool peerAllowed(const PeerFacts& peer, const PeerRules& rules) {
  if (peer.uid != rules.uid) return false;
  if (rules.terminal == 0 || peer.controllingTerminal != rules.terminal) return false;
  // A program replaced on disk while it runs shows as "path (deleted)": not ours now.
  if (rules.programDirectory.empty() || peer.executable.empty() ||
      peer.executable.ends_with(" (deleted)")) {
    return false;
  }
  return directoryOf(peer.executable) == rules.programDirectory;
}

unsigned long long controllingTerminalOf(const std::string& statLine) {
  // "pid (command) state ppid pgrp session tty_nr ...": the command may hold spaces and
  // parentheses, so the fields are counted from the last ")".
  size_t close = statLine.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(statLine.substr(close + 1));
  std::string state, ppid, pgrp, session, tty;
  if (!(fields >> state >> ppid >> pgrp >> session >> tty)) return 0;
  long long value = 0;
  auto [end, error] = std::from_chars(tty.data(), tty.data() + tty.size(), value);
  if (error != std::errc() || end != tty.data() + tty.size() || value <= 0) return 0;
  return static_cast<unsigned long long>(value);
}

std::optional<PeerFacts> peerFacts(int socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials || credentials.pid <= 0) {
    return std::nullopt;
  }
  const std::string proc = "/proc/" + std::to_string(credentials.pid);
  std::ifstream stat(proc + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  PeerFacts facts;
  facts.uid = credentials.uid;
  facts.controllingTerminal = controllingTerminalOf(line);
  facts.executable = linkTarget(proc + "/exe");
  return facts;
}

std::string ownProgramDirectory() { return directoryOf(linkTarget("/proc/self/exe")); }

}  // namespace pc::attach
