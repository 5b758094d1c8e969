/*
 * Gathers CP437 bytes in one line buffer at a write column, then converts and flushes the whole
 * line when it ends, so overstrikes are settled before anything is written.
 */
#include "pc/host/terminal/plain_lines.h"

#include "pc/cp437.h"

namespace pc::term {

void PlainLines::put(uint8_t ch) {
  switch (ch) {
    case '\r': column_ = 0; return;
    case '\n': endLine(); return;
    case '\b':
      // Only the column moves and the text stays: "AB", two backspaces and "C" give "CB".
      if (column_ > 0) --column_;
      return;
    case 7: return;
    default: break;
  }
  if (column_ < line_.size()) {
    line_[column_] = static_cast<char>(ch);
  } else {
    line_.resize(column_, ' ');
    line_ += static_cast<char>(ch);
  }
  ++column_;
}

void PlainLines::endLine() {
  size_t end = line_.find_last_not_of(" \xff");
  line_.resize(end == std::string::npos ? 0 : end + 1);
  std::string text;
  if (glyphs_ && !glyphs_->utf8) {
    for (unsigned char ch : line_) text += glyphs_->plainText(ch);
  } else {
    text = cp437ToUtf8(line_);
  }
  text += "\n";
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
  line_.clear();
  column_ = 0;
}

void PlainLines::finish() {
  if (!line_.empty()) endLine();
}

}  // namespace pc::term
