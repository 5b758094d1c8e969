/*
 * Decides whether the process at the other end of a socket may attach. peerFacts() takes its pid
 * and user from the kernel's socket credentials and its terminal and process group from /proc
 * through statFields(); peerAllowed() holds these against the rules and the group that
 * foregroundGroup() finds. A terminal or foreground group that is unknown is 0, which
 * peerAllowed() refuses.
 */
#include "pc/host/attach/peer_check.h"

#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace pc::attach {

namespace {

template <class Number>
bool parse(const std::string& text, Number& value) {
  // The whole text has to be the number: "12x", an empty text or a value out of range fails.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool peerAllowed(const PeerFacts& peer, const PeerRules& rules, pid_t foreground) {
  if (peer.uid != rules.uid) return false;
  // Without the test for 0, a peer that has no terminal would match a rule that has none.
  if (rules.terminal == 0 || peer.controllingTerminal != rules.terminal) return false;
  return foreground > 0 && peer.processGroup == foreground;
}

std::optional<StatFields> statFields(const std::string& statLine) {
  // "pid (command) state ppid pgrp session tty_nr ...": the command may hold spaces and
  // parentheses, so the fields are counted from the last ")".
  size_t close = statLine.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // For "42 (a) b) S 1 42 42 34816" this reads " S 1 42 42 34816", giving group 42 and terminal
  // 34816.
  std::istringstream fields(statLine.substr(close + 1));
  std::string state, ppid, pgrp, session, tty;
  if (!(fields >> state >> ppid >> pgrp >> session >> tty)) return std::nullopt;
  StatFields result;
  long long terminal = 0;
  if (!parse(pgrp, result.processGroup) || !parse(tty, terminal)) return std::nullopt;
  result.controllingTerminal = terminal > 0 ? static_cast<unsigned long long>(terminal) : 0;
  return result;
}

std::optional<PeerFacts> peerFacts(int socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials || credentials.pid <= 0) {
    return std::nullopt;
  }
  std::ifstream stat("/proc/" + std::to_string(credentials.pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  std::optional<StatFields> fields = statFields(line);
  if (!fields) return std::nullopt;
  return PeerFacts{credentials.uid, fields->controllingTerminal, fields->processGroup};
}

pid_t foregroundGroup(int master) {
  if (master < 0) return 0;
  const pid_t group = ::tcgetpgrp(master);
  // tcgetpgrp() gives -1 on failure, turned into 0 here.
  return group > 0 ? group : 0;
}

}  // namespace pc::attach
