#pragma once
// The teletype's output as plain lines in the locale's character set (UTF-8 unless an
// 8-bit glyph set is given), for a line-mode program whose output is not a terminal (or
// one that cannot address its cursor): CR returns to the line's start, BS steps back,
// LF ends the line.

#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/host/terminal/glyph_set.h"

namespace pc::term {

class PlainLines {
 public:
  explicit PlainLines(std::FILE* out, const GlyphSet* glyphs = nullptr)
      : out_(out), glyphs_(glyphs) {}
  void put(uint8_t ch);
  // Writes a line that is not yet ended.
  void finish();
  static void tap(uint8_t ch, void* self) { static_cast<PlainLines*>(self)->put(ch); }
  // A cleared page ends the line in progress (a prompt the next page would join).
  static void cleared(void* self) { static_cast<PlainLines*>(self)->finish(); }

 private:
  void endLine();
  std::FILE* out_;
  const GlyphSet* glyphs_;
  std::string line_;  // CP437
  size_t column_ = 0;
};

}  // namespace pc::term
