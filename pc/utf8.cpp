/*
 * Converts between code points and UTF-8 bytes. Decoding resumes after a bad byte, so damaged text
 * still yields a result.
 */
#include "pc/utf8.h"

#include <cstdint>

namespace pc {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string result;
  // A code point takes at least one byte, so this is room enough.
  result.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<uint8_t>(text[at]);
    // A continuation byte, or one from 0xF8 up, cannot lead and gets length 0.
    size_t length = lead < 0x80         ? 1
                    : (lead >> 5) == 6  ? 2
                    : (lead >> 4) == 14 ? 3
                    : (lead >> 3) == 30 ? 4
                                        : 0;
    char32_t ch = length == 1   ? lead
                  : length == 2 ? (lead & 0x1F)
                  : length == 3 ? (lead & 0x0F)
                                : (lead & 0x07);
    bool valid = length > 0 && at + length <= text.size();
    for (size_t i = 1; valid && i < length; ++i) {
      const auto next = static_cast<uint8_t>(text[at + i]);
      valid = (next >> 6) == 2;
      ch = (ch << 6) | (next & 0x3F);
    }
    // Indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (ch < kSmallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))) {
      valid = false;  // overlong, out of range or a surrogate
    }
    if (!valid) {
      result.push_back(0xFFFD);
      // Only one byte is skipped, so the next is tried as a lead: E2 82 41 gives U+FFFD twice,
      // then 'A'.
      ++at;
    } else {
      result.push_back(ch);
      at += length;
    }
  }
  return result;
}

}  // namespace pc
