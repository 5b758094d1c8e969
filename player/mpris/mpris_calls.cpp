/*
 * Turns offsets, positions and volumes from the bus into commands, dividing microseconds by 1000
 * and scaling fractions to percent.
 */
#include "player/mpris/mpris_calls.h"

#include <cmath>

namespace player::mpris {

Command seekCommand(int64_t offsetUs) { return Command{Command::Kind::SeekBy, offsetUs / 1000}; }

std::optional<Command> setPositionCommand(std::string_view track, int64_t positionUs,
                                          const NowPlaying& now) {
  if (track != trackId(now.track) || positionUs < 0 || positionUs > now.lengthUs) {
    return std::nullopt;
  }
  return Command{Command::Kind::SeekTo, positionUs / 1000};
}

Command volumeCommand(double volume, int maxPercent) {
  // 0.376 gives 38 and NaN gives 0; the limits apply before the cast, which is undefined for
  // infinity or out-of-range doubles.
  double percent = std::isnan(volume) ? 0 : std::round(volume * 100);
  if (percent < 0) percent = 0;
  if (percent > maxPercent) percent = maxPercent;
  return Command{Command::Kind::SetVolume, static_cast<int64_t>(percent)};
}

}  // namespace player::mpris
