#pragma once
// Driving a player session on the headless host: its steps over the host's virtual
// clock, and keys pressed between them.

#include <cstdint>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "player/player_session.h"

namespace test_support {

// Steps until `ms` milliseconds of the host's clock have passed; false when the session
// ended first.
inline bool playFor(player::PlayerSession& session, uint64_t ms) {
  uint64_t end = pc::host().milliseconds() + ms;
  while (pc::host().milliseconds() < end) {
    if (!session.step()) return false;
  }
  return true;
}

// A key, then `ms` of playing.
inline bool press(player::PlayerSession& session, uint16_t code, uint64_t ms = 100) {
  pc::keyboard().push(pc::KeyPress{code, false});
  return playFor(session, ms);
}

}  // namespace test_support
