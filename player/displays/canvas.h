#pragma once
// A display's drawing surface: a grid of dots over a block of cells. In the graphics mode
// a dot is a pixel (8 x 14 dots a cell). In the text modes a cell is the host's dot cell
// where it shows them (2 x 4 Braille dots or 2 x 3 sextants a cell), else two dots, one
// above the other, drawn with the CP437 half and full blocks (1 x 2 dots a cell). Drawing
// goes to the dots; show() puts them on the screen, and the adapter marks only what
// changed, so a trace that moves rewrites only the cells whose dots moved.

#include <cstdint>
#include <vector>

#include "pc/video.h"
#include "player/displays/inks.h"
#include "player/displays/layout.h"

namespace player {

class Canvas {
 public:
  // Sizes the canvas for `area` in `display`'s class, with the host's dot cells in the
  // text classes, and blanks it.
  void reset(CellRect area, DisplayClass display, pc::DotShape dotCells = pc::DotShape::None);
  int width() const { return width_; }
  int height() const { return height_; }
  CellRect area() const { return area_; }
  DisplayClass displayClass() const { return display_; }
  // Dots a cell across and down.
  int cellColumns() const { return cellColumns_; }
  int cellRows() const { return cellRows_; }

  void clear() { dots_.assign(dots_.size(), Ink::Blank); }
  // Dots outside the canvas are ignored.
  void set(int x, int y, Ink ink) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) dots_[y * width_ + x] = ink;
  }
  Ink at(int x, int y) const { return dots_[y * width_ + x]; }
  // Inclusive lines, in either order of the ends.
  void vline(int x, int y0, int y1, Ink ink);
  void hline(int x0, int x1, int y, Ink ink);
  void outline(int x0, int y0, int x1, int y1, Ink ink);
  // The dot row of value v (-1 to 1) in a band of rows [top, top + rows).
  static int rowOf(float v, int top, int rows);

  void show(pc::Video& video) const;

 private:
  CellRect area_;
  void showDotCells(pc::Video& video) const;

  DisplayClass display_ = DisplayClass::Graphics;
  pc::DotShape dotCells_ = pc::DotShape::None;
  int cellColumns_ = 8, cellRows_ = 14;
  int width_ = 0, height_ = 0;
  std::vector<Ink> dots_;
};

// The cell that shows a top and a bottom dot in a text class.
pc::Cell halfBlockCell(Ink top, Ink bottom, DisplayClass display);

// A dot cell: the pattern, and the cell with its colour and the half blocks that stand
// for the dots where a host shows no dots.
struct DotCell {
  pc::Cell cell;
  uint8_t dots = 0;
  friend bool operator==(const DotCell&, const DotCell&) = default;
};
// The dot cell of `inks`, a cell's dots row by row (kDotColumns a row, `rows` rows). A
// cell takes one colour, the strongest ink's; where a trace, a bar or a peak is in the
// cell, the frame and centre lines give way to it.
DotCell dotCellOf(const Ink* inks, int rows, DisplayClass display);

}  // namespace player
