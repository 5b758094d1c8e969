#pragma once
// The kit's drawing service for code that draws inside an open window (the dialog):
// cells in any display class, positions 0-based relative to the window's interior
// (the frame is at -1 and at the interior's width or height). Every drawing hides the
// mouse pointer first. Invalid handles draw nothing.

#include <cstdint>
#include <string_view>

namespace kit {

// Whether a handle names an open window.
bool WindowIsOpen(int handle);

// The font currently selected for graphics-mode text.
int CurrentFont();
void UseFont(int font);

// Writes every byte as its glyph, from (column, row) to the right, clipped to the screen.
void PutText(int handle, int column, int row, uint8_t attribute, std::string_view bytes);
// Draws the outline of a rectangle (inclusive corners) in a frame style (bits 0-3 of
// `style`; bit 4 adds the drop shadow); the inside is not touched.
void DrawFrame(int handle, int left, int top, int right, int bottom, int style, uint8_t attribute);
void BlankRect(int handle, int left, int top, int right, int bottom, uint8_t attribute);
// Exchanges the colours of a rectangle: text modes swap the attribute halves, graphics
// turns colour c into 15 - c. Twice restores it.
void ExchangeColours(int handle, int left, int top, int right, int bottom);

enum class PointerPlace { Interior, Frame, Outside };
struct PointerCell {
  int column = 0;  // window-relative, like the drawing positions
  int row = 0;
  PointerPlace place = PointerPlace::Outside;
};
PointerCell PointerPosition(int handle);

// The cell last drawn at an absolute 0-based screen position, also in graphics mode
// (where the screen itself holds only pixels).
struct ShownCell {
  uint8_t ch = ' ';
  uint8_t attribute = 7;
};
ShownCell CellAt(int column, int row);

}  // namespace kit
