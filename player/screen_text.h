#pragma once
// Writing the player's screen: code page 437 text in cells (in the graphics mode drawn
// in the 8 x 14 font), colours by display class, and bars of block characters. Cells that
// already show what is written stay untouched, so the host presents only what changed.

#include <cstdint>
#include <string>
#include <string_view>

namespace player {

// The attributes of one display class.
struct Style {
  uint8_t bar;     // the top line
  uint8_t label;   // header labels
  uint8_t value;   // header values
  uint8_t accent;  // what stands out: the state, notes
  uint8_t note;    // a warning line (no sound device, no variant)
  uint8_t body;    // the body's blank and names
  uint8_t dim;     // channel numbers, silent channels
  uint8_t level;   // volume bars
  uint8_t rule;    // the line under the header
};

// Text cells in any mode: in the graphics mode each cell is drawn in the 8 x 14 font.
// After a mode change nothing drawn before counts as shown.
void forgetGraphicsCells();

// The style for the current video mode: monochrome text or colour text.
const Style& currentStyle();

// Writes `text` at column, row, cut or padded with blanks to `width` cells.
void putText(int column, int row, uint8_t attr, std::string_view text, int width);
// The same, and the column after it.
int putField(int column, int row, uint8_t attr, std::string_view text);
// Fills `width` cells with one character.
void fill(int column, int row, uint8_t attr, uint8_t ch, int width);
// A bar of `width` cells showing `value` of `maximum` in half-cell steps: full blocks,
// a left half block, then `empty` cells.
void putBar(int column, int row, uint8_t attr, int value, int maximum, int width,
            uint8_t empty = ' ');

// m:ss, or h:mm:ss from an hour on.
std::string clockText(int milliseconds);

}  // namespace player
