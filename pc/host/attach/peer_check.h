#pragma once
// Who may attach to the window: a program run by the same user as the window, whose
// controlling terminal is the pseudo-terminal the offer was made with, and which is in
// that terminal's foreground process group (the program the user is typing at, not a
// job left running behind it). Anything else that inherited the offer (a process of
// another user, one that left the terminal's session, a background job) is refused.

#include <sys/types.h>

#include <optional>
#include <string>

namespace pc::attach {

// What the system says of the process behind a socket.
struct PeerFacts {
  uid_t uid = 0;
  unsigned long long controllingTerminal = 0;  // 0: none
  pid_t processGroup = 0;
};

// What the window expects of a peer.
struct PeerRules {
  uid_t uid = 0;
  unsigned long long terminal = 0;  // the offered pseudo-terminal's device number
  int terminalMaster = -1;          // its master side, which tells the foreground group
};

// True when `peer` may attach under `rules` while `foregroundGroup` is the terminal's
// foreground process group (0 or less: unknown, and no peer may attach).
bool peerAllowed(const PeerFacts& peer, const PeerRules& rules, pid_t foregroundGroup);

// The facts of the process that made `socket`'s other end (SO_PEERCRED and /proc);
// nothing when the system does not say.
std::optional<PeerFacts> peerFacts(int socket);

// The fields of /proc/<pid>/stat that matter here, from its text: the process group
// (fifth field) and the controlling terminal's device number (seventh); nothing when the
// text is not such a line.
struct StatFields {
  pid_t processGroup = 0;
  unsigned long long controllingTerminal = 0;
};
std::optional<StatFields> statFields(const std::string& statLine);

// The foreground process group of the terminal whose master is `master`; 0 if unknown.
pid_t foregroundGroup(int master);

}  // namespace pc::attach
