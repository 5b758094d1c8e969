#pragma once
// One row of a view put together before it is written, so that every cell is written
// once a frame with what it shows: a cell written twice in a frame (blank, then text)
// would count as changed and be sent again.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player {

class Line {
 public:
  Line(int width, uint8_t attr);
  // `text` from `at` on, cut or padded with blanks to `width` cells.
  void text(int at, uint8_t attr, std::string_view text, int width);
  // The same, as long as the text.
  void text(int at, uint8_t attr, std::string_view text);
  void cell(int at, uint8_t attr, uint8_t ch);
  // Gives every cell `attr`'s colours, keeping the characters.
  void paint(int at, int width, uint8_t attr);
  // A bar as putBar draws it.
  void bar(int at, uint8_t attr, int value, int maximum, int width);
  int width() const { return static_cast<int>(chars_.size()); }

  // Writes the row at `column`, `row` of the screen.
  void show(int column, int row) const;

 private:
  std::string chars_;
  std::vector<uint8_t> attrs_;
};

}  // namespace player
