/*
 * Turns a grid of inks into screen output as pixels, dot cells or half blocks. reset() has to come
 * first, since it fixes how many dots a cell holds and sizes the grid; drawing then only writes
 * inks into it. Colours are chosen as late as show(), which reads the grid back for the mode set
 * by reset(). An ink's strength is its place in the enum, so reordering the inks changes which one
 * wins where a cell cannot show them all.
 */
#include "player/displays/canvas.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr uint8_t kFullBlock = 219, kLowerHalf = 220, kUpperHalf = 223;
constexpr int kCellWidth = 8, kCellHeight = 14;

}  // namespace

void Canvas::reset(CellRect area, DisplayClass display, pc::DotShape dotCells) {
  area_ = area;
  display_ = display;
  dotCells_ = display == DisplayClass::Graphics ? pc::DotShape::None : dotCells;
  if (display == DisplayClass::Graphics) {
    cellColumns_ = kCellWidth, cellRows_ = kCellHeight;
  } else if (dotCells_ != pc::DotShape::None) {
    cellColumns_ = pc::kDotColumns, cellRows_ = pc::dotRows(dotCells_);
  } else {
    cellColumns_ = 1, cellRows_ = 2;
  }
  // A negative size counts as 0 and leaves an empty grid, in which set() ignores every dot. An
  // area of 80 x 10 cells gives 80 x 20 dots with half blocks and 640 x 140 in graphics.
  width_ = std::max(0, area.columns) * cellColumns_;
  height_ = std::max(0, area.rows) * cellRows_;
  dots_.assign(static_cast<size_t>(width_) * height_, Ink::Blank);
}

void Canvas::vline(int x, int y0, int y1, Ink ink) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) set(x, y, ink);
}

void Canvas::hline(int x0, int x1, int y, Ink ink) {
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) set(x, y, ink);
}

void Canvas::outline(int x0, int y0, int x1, int y1, Ink ink) {
  hline(x0, x1, y0, ink);
  hline(x0, x1, y1, ink);
  vline(x0, y0, y1, ink);
  vline(x1, y0, y1, ink);
}

int Canvas::rowOf(float v, int top, int rows) {
  if (rows <= 1) return top;
  // Rows count downwards, hence the subtraction: with 11 rows half is 5, so 1 lands on row 0, 0 on
  // row 5 and -1 on row 10, each plus top.
  const float half = (rows - 1) / 2.0f;
  const int row = static_cast<int>(std::lround(half - std::clamp(v, -1.0f, 1.0f) * half));
  return top + std::clamp(row, 0, rows - 1);
}

pc::Cell halfBlockCell(Ink top, Ink bottom, DisplayClass display) {
  const uint8_t a = inkColour(top, display), b = inkColour(bottom, display);
  if (top == Ink::Blank && bottom == Ink::Blank) return {' ', 0x07};
  // Different inks can come out in the same colour; one full block then shows both dots.
  if (top == bottom || a == b) return {kFullBlock, a};
  if (top == Ink::Blank) return {kLowerHalf, b};
  if (bottom == Ink::Blank) return {kUpperHalf, a};
  // Both dots show: the stronger one in its colour, the other as the background in its
  // dim shade, since text backgrounds have no bright colours. Without such a shade, and
  // on the monochrome adapter, which shows no backgrounds, the stronger dot alone shows.
  const bool topWins = top > bottom;
  // The & 7 drops the bright bit: colour 10 winning over colour 9 leaves shade 1 and the attribute
  // 10 | 1 << 4, which is 26. Colour 8 leaves shade 0, so the stronger dot stands alone.
  const uint8_t fg = topWins ? a : b, shade = (topWins ? b : a) & 7;
  const uint8_t ch = topWins ? kUpperHalf : kLowerHalf;
  if (display == DisplayClass::MonoText || shade == 0) return {ch, fg};
  return {ch, static_cast<uint8_t>(fg | shade << 4)};
}

DotCell dotCellOf(const Ink* inks, int rows, DisplayClass display) {
  const int count = rows * pc::kDotColumns;
  Ink strongest = Ink::Blank;
  for (int i = 0; i < count; ++i) strongest = std::max(strongest, inks[i]);
  if (strongest == Ink::Blank) return {{' ', 0x07}, 0};
  // Frames and centre lines are guides: they show only in cells of their own.
  const Ink weakest = strongest > Ink::Centre ? Ink::Peak : Ink::Frame;
  uint8_t dots = 0;
  // Which halves hold a dot picks the block: with three rows, 0 and 1 count as upper and 2 as
  // lower; with four the split is even.
  bool upper = false, lower = false;
  for (int i = 0; i < count; ++i) {
    if (inks[i] < weakest) continue;
    const int row = i / pc::kDotColumns;
    dots |= pc::dotBit(i % pc::kDotColumns, row);
    (2 * row < rows ? upper : lower) = true;
  }
  const uint8_t ch = upper && lower ? kFullBlock : upper ? kUpperHalf : kLowerHalf;
  return {{ch, inkColour(strongest, display)}, dots};
}

void Canvas::showDotCells(pc::Video& video) const {
  // Room for the tallest dot cell, 2 x 4; a sextant cell fills just the first six.
  Ink inks[pc::kDotColumns * 4];
  for (int row = 0; row < area_.rows; ++row) {
    for (int column = 0; column < area_.columns; ++column) {
      for (int y = 0; y < cellRows_; ++y) {
        for (int x = 0; x < pc::kDotColumns; ++x) {
          inks[y * pc::kDotColumns + x] = at(column * pc::kDotColumns + x, row * cellRows_ + y);
        }
      }
      const DotCell cell = dotCellOf(inks, cellRows_, display_);
      video.setDotCell(area_.left + column, area_.top + row, cell.cell, cell.dots);
    }
  }
}

void Canvas::show(pc::Video& video) const {
  if (display_ == DisplayClass::Graphics) {
    // Each ink's colour is looked up once here, not again for every pixel.
    uint8_t colours[kInks];
    for (int i = 0; i < kInks; ++i) colours[i] = inkColour(static_cast<Ink>(i), display_);
    std::vector<uint8_t> row(width_);
    const int x0 = area_.left * kCellWidth, y0 = area_.top * kCellHeight;
    for (int y = 0; y < height_; ++y) {
      const Ink* dots = &dots_[y * width_];
      for (int x = 0; x < width_; ++x) row[x] = colours[static_cast<int>(dots[x])];
      video.setPixels(x0, y0 + y, row);
    }
    return;
  }
  if (dotCells_ != pc::DotShape::None) {
    showDotCells(video);
    return;
  }
  for (int row = 0; row < area_.rows; ++row) {
    for (int column = 0; column < area_.columns; ++column) {
      video.setCell(area_.left + column, area_.top + row,
                    halfBlockCell(at(column, 2 * row), at(column, 2 * row + 1), display_));
    }
  }
}

}  // namespace player
