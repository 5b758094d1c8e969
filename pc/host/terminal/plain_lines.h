#pragma once
// The teletype's output as plain UTF-8 lines, for a line-mode program whose output is
// not a terminal: CR returns to the line's start, BS steps back, LF ends the line.

#include <cstdint>
#include <cstdio>
#include <string>

namespace pc::term {

class PlainLines {
 public:
  explicit PlainLines(std::FILE* out) : out_(out) {}
  void put(uint8_t ch);
  // Writes a line that is not yet ended.
  void finish();
  static void tap(uint8_t ch, void* self) { static_cast<PlainLines*>(self)->put(ch); }
  // A cleared page ends the line in progress (a prompt the next page would join).
  static void cleared(void* self) { static_cast<PlainLines*>(self)->finish(); }

 private:
  void endLine();
  std::FILE* out_;
  std::string line_;  // CP437
  size_t column_ = 0;
};

}  // namespace pc::term
