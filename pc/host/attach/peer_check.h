#pragma once
// Who may attach to the window: a program of ours (its executable lies in the directory
// of the window's own executable, where the package installs its programs together),
// run by the same user, whose controlling terminal is the pseudo-terminal the offer was
// made with. Anything else that inherited the offer (a shell, a foreign script's
// grandchild, a program that left the terminal's session) is refused.

#include <sys/types.h>

#include <optional>
#include <string>

namespace pc::attach {

// What the system says of the process behind a socket.
struct PeerFacts {
  uid_t uid = 0;
  unsigned long long controllingTerminal = 0;  // 0: none
  std::string executable;                      // the path of its program; empty: unknown
};

// What the window expects of a peer.
struct PeerRules {
  uid_t uid = 0;
  unsigned long long terminal = 0;  // the offered pseudo-terminal's device number
  std::string programDirectory;     // where our programs lie, without a trailing "/"
};

// True when `peer` may attach under `rules`.
bool peerAllowed(const PeerFacts& peer, const PeerRules& rules);

// The facts of the process that made `socket`'s other end (SO_PEERCRED and /proc);
// nothing when the system does not say.
std::optional<PeerFacts> peerFacts(int socket);

// The device number in /proc/<pid>/stat's seventh field, from its text; 0 when there is
// none or the text is not such a line.
unsigned long long controllingTerminalOf(const std::string& statLine);

// The directory of this process's own executable, for PeerRules.
std::string ownProgramDirectory();

}  // namespace pc::attach
