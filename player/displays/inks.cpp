/*
 * Maps an ink to its colour attribute through one table for each display class.
 */
#include "player/displays/inks.h"

#include <array>
#include <cstddef>

namespace player {

uint8_t inkColour(Ink ink, DisplayClass display) {
  // Blank, frame, centre, peak, bars low/mid/high, channel, left, right.
  static constexpr std::array<uint8_t, kInks> kGraphics{0, 1, 8, 15, 10, 14, 12, 14, 10, 11};
  // The tables are indexed by the value of Ink, so a new or moved ink needs the same change in all
  // three and in kInks.
  static constexpr std::array<uint8_t, kInks> kColour{0, 1, 8, 7, 10, 14, 12, 14, 10, 11};
  static constexpr std::array<uint8_t, kInks> kMono{0, 7, 7, 15, 7, 7, 15, 15, 15, 15};
  const auto i = static_cast<size_t>(ink);
  // An ink outside the tables gets 0, the same as Blank.
  if (i >= kInks) return 0;
  switch (display) {
    case DisplayClass::Graphics: return kGraphics[i];
    case DisplayClass::ColourText: return kColour[i];
    case DisplayClass::MonoText: return kMono[i];
  }
  return 0;
}

}  // namespace player
