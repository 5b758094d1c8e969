#pragma once
// Turns the stand-in PC's screen into 640x350 RGB pixels: the graphics mode through the
// palette registers, the text modes through the adapter's own 8x14 character set.

#include <array>
#include <bitset>

#include "pc/video.h"

namespace pc {

using Frame = std::array<Rgb, Video::kWidth * Video::kHeight>;
// A set of the picture's pixel rows.
using PixelRows = std::bitset<Video::kHeight>;

// `blinkOn` selects the blink phase for attributes with bit 7 when bright backgrounds
// are off. With `pointer` the mouse pointer is drawn where the mouse driver shows it.
void renderScreen(Frame& frame, bool pointer, bool blinkOn = true);

// Renders only the pixel rows `rows` of `video` into `frame`, which holds the rest from
// earlier renders; in the text modes every text row with a pixel row in `rows` is
// rendered whole. The pointer is drawn over the rows rendered. Gives the rows rendered.
PixelRows renderRows(Frame& frame, const Video& video, const PixelRows& rows, bool pointer,
                     bool blinkOn);

// The pixel rows the mouse pointer covers where the mouse driver shows it now (none when
// it is hidden), as drawn over `video`'s screen.
PixelRows pointerRows(const Video& video);

// The pixel rows of text rows [first, last).
PixelRows textPixelRows(int first, int last);

// The text cursor: its scan lines in the 14-line cell (as the EGA BIOS sets them), and
// the colour it shows in (the foreground of the cell under it). Hosts draw it over the
// screen in its on phase.
inline constexpr int kCursorTop = 11, kCursorBottom = 12;
Rgb cursorColour();
Rgb cursorColour(const Video& video);

}  // namespace pc
