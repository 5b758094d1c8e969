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

// Text modes: draws the cursor (two lines near the bottom of its cell, in the cell's
// foreground colour) where the video BIOS has it. Hosts that blink it call this in the
// on phase.
void renderCursor(Frame& frame);

}  // namespace pc
