#pragma once
// The MPRIS 2 calls that carry values, turned into the player's commands as the
// interface asks: times in microseconds, the volume as a fraction of 1.0.

#include <cstdint>
#include <optional>
#include <string_view>

#include "player/command.h"
#include "player/mpris/now_playing.h"

namespace player::mpris {

// Seek: by `offsetUs`, negative backwards.
Command seekCommand(int64_t offsetUs);
// SetPosition: to `positionUs` of the track `track` names; nothing when that is not the
// current track or the position lies outside the song, as the interface asks.
std::optional<Command> setPositionCommand(std::string_view track, int64_t positionUs,
                                          const NowPlaying& now);
// Volume: 1.0 is 100 %, a negative value 0, at most the player's highest volume.
Command volumeCommand(double volume, int maxPercent);

}  // namespace player::mpris
