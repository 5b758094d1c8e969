#pragma once
// A display's drawing surface: a grid of dots over a block of cells. In the graphics mode
// a dot is a pixel (8 x 14 dots a cell); in the text modes a cell holds two dots, one above
// the other, drawn with the CP437 half and full blocks (1 x 2 dots a cell). Drawing goes
// to the dots; show() puts them on the screen, and the adapter marks only what changed.

#include <cstdint>
#include <vector>

#include "pc/video.h"
#include "player/displays/inks.h"
#include "player/displays/layout.h"

namespace player {

class Canvas {
 public:
  // Sizes the canvas for `area` in `display`'s class and blanks it.
  void reset(CellRect area, DisplayClass display);
  int width() const { return width_; }
  int height() const { return height_; }
  CellRect area() const { return area_; }
  DisplayClass displayClass() const { return display_; }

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
  DisplayClass display_ = DisplayClass::Graphics;
  int width_ = 0, height_ = 0;
  std::vector<Ink> dots_;
};

// The cell that shows a top and a bottom dot in a text class.
pc::Cell halfBlockCell(Ink top, Ink bottom, DisplayClass display);

}  // namespace player
