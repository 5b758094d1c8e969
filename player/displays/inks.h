#pragma once
// What each dot of a display shows, and the colour it takes in each display class. The
// colours read on the graphics screen and in colour text; in monochrome text, where only
// light grey and white show, the traces and peaks are white and the rest light grey.
// In colour text the peak marks are light grey, a colour a cell's background can take,
// so that a mark right above a bar shows in the same cell as the bar's top.

#include <cstdint>

namespace player {

// In rising priority: where two inks meet in one text cell and cannot both show, the
// higher one wins.
// clang-format off
enum class Ink : uint8_t {
  Blank, Frame, Centre, Peak, BarLow, BarMid, BarHigh, Channel, Left, Right,
};
// clang-format on
inline constexpr int kInks = 10;

enum class DisplayClass { Graphics, ColourText, MonoText };

uint8_t inkColour(Ink ink, DisplayClass display);

}  // namespace player
