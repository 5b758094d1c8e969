/*
 * Splits an attribute byte into colours, underline and blinking, by bit fields for colour and by
 * three cases for monochrome.
 */
#include "pc/host/text_look.h"

namespace pc {

TextLook textLook(uint8_t attr, bool mono, bool brightBackground) {
  TextLook look;
  const bool bit7 = attr & 0x80;
  look.blink = bit7 && !brightBackground;
  if (!mono) {
    look.fg = attr & 15;
    // Without bright backgrounds bit 7 is masked off: 0x9E gives background 1 and blinks,
    // otherwise background 9.
    look.bg = brightBackground ? attr >> 4 : (attr >> 4) & 7;
    return look;
  }
  const int fore = attr & 7, back = (attr >> 4) & 7;
  if (fore == 0 && back == 0) {
    look.fg = look.bg = 0;
  } else if (fore == 0 && back == 7) {
    look.fg = 0;
    look.bg = (bit7 && brightBackground) ? 15 : 7;
  } else {
    look.fg = (attr & 8) ? 15 : 7;
    look.bg = 0;
    look.underline = fore == 1;
  }
  return look;
}

}  // namespace pc
