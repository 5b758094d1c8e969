#pragma once
// The song being played on the desktop's now-playing controls: each pass of the
// player's loop the bus is worked through, the calls that came are carried out by the
// session, and what it plays now is published. Without a session bus it does nothing.

#include <string>

#include "player/decoder.h"
#include "player/mpris/mpris_server.h"
#include "player/mpris/now_playing.h"
#include "player/player_session.h"
#include "player/song_finder.h"

namespace player::mpris {

// The facts of song `number` of the list, from its file and its module.
NowPlaying trackOf(const Song& song, const Decoder& decoder, int number);

class SessionLink {
 public:
  SessionLink();

  // The song played from now on; `canGoNext` and `canGoPrevious` say whether the list
  // has a song after and before it.
  void setTrack(const NowPlaying& track) { track_ = track; }
  // One pass: calls in, state out.
  void exchange(PlayerSession& session);

  const Server& server() const { return server_; }

 private:
  Server server_;
  NowPlaying track_;
};

}  // namespace player::mpris
