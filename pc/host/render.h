#pragma once
// Turns the stand-in PC's screen into 640x350 RGB pixels: the graphics mode through the
// palette registers, the text modes through the adapter's own 8x14 character set.

#include <array>

#include "pc/video.h"

namespace pc {

using Frame = std::array<Rgb, Video::kWidth * Video::kHeight>;

// `blinkOn` selects the blink phase for attributes with bit 7 when bright backgrounds
// are off. With `pointer` the mouse pointer is drawn where the mouse driver shows it.
void renderScreen(Frame& frame, bool pointer, bool blinkOn = true);

// The text cursor: its scan lines in the 14-line cell (as the EGA BIOS sets them), and
// the colour it shows in (the foreground of the cell under it). Hosts draw it over the
// screen in its on phase.
inline constexpr int kCursorTop = 11, kCursorBottom = 12;
Rgb cursorColour();

}  // namespace pc
