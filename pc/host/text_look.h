#pragma once
// How a text cell's attribute byte shows on screen, the same for every host: the colour
// indices of its foreground and background, and the underline and blinking that the
// monochrome adapter or attribute bit 7 add.

#include <cstdint>

namespace pc {

struct TextLook {
  uint8_t fg = 7, bg = 0;  // PC colour indices 0-15
  bool underline = false;  // monochrome foreground 1
  bool blink = false;      // bit 7 while bright backgrounds are off
  friend bool operator==(TextLook, TextLook) = default;
};

// `mono`: the monochrome adapter's rules (mode 7). Only foreground 0 on background 0
// (with or without the intensity bit) is invisible, foreground 0 on background 7 is
// inverse, and every other attribute is normal text: light grey, or white with the
// intensity bit, on black, underlined when the foreground is 1.
// `brightBackground`: bit 7 selects bright backgrounds (in monochrome: a bright inverse
// background) instead of blinking.
TextLook textLook(uint8_t attr, bool mono, bool brightBackground);

}  // namespace pc
