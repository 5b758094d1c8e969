/*
 * Collects characters and colours in two arrays of equal length, then writes them out as runs of
 * one colour. Nothing reaches the screen before show().
 */
#include "player/views/line.h"

#include <algorithm>

#include "player/screen_text.h"

namespace player {

namespace {

constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLeftHalf = 221;

}  // namespace

Line::Line(int width, uint8_t attr)
    : chars_(static_cast<size_t>(std::max(0, width)), ' '),
      attrs_(static_cast<size_t>(std::max(0, width)), attr) {}

void Line::cell(int at, uint8_t attr, uint8_t ch) {
  // Cells outside the row are dropped here, so text() and bar() need no clipping of their own.
  if (at < 0 || at >= width()) return;
  chars_[at] = static_cast<char>(ch);
  attrs_[at] = attr;
}

void Line::text(int at, uint8_t attr, std::string_view text, int width) {
  for (int i = 0; i < width; ++i) {
    cell(at + i, attr, i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ');
  }
}

void Line::text(int at, uint8_t attr, std::string_view text) {
  this->text(at, attr, text, static_cast<int>(text.size()));
}

void Line::paint(int at, int width, uint8_t attr) {
  for (int i = std::max(0, at); i < std::min(this->width(), at + width); ++i) attrs_[i] = attr;
}

void Line::bar(int at, uint8_t attr, int value, int maximum, int width) {
  if (width <= 0) return;
  // Counted in half cells, rounded down: 35 of 64 over 16 cells gives 17, eight full blocks and a
  // left half.
  int halves = maximum > 0 ? std::clamp(value, 0, maximum) * width * 2 / maximum : 0;
  for (int i = 0; i < width; ++i) {
    int here = halves - i * 2;
    cell(at + i, attr, here >= 2 ? kFullBlock : here == 1 ? kLeftHalf : ' ');
  }
}

void Line::show(int column, int row) const {
  int start = 0;
  // Goes one past the last cell to write the final run; the width is tested first, so attrs_ is
  // not read there.
  for (int i = 1; i <= width(); ++i) {
    if (i < width() && attrs_[i] == attrs_[start]) continue;
    putText(column + start, row, attrs_[start], std::string_view(chars_).substr(start, i - start),
            i - start);
    start = i;
  }
}

}  // namespace player
