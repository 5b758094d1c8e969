#pragma once
// UTF-8, the encoding Linux names and terminals use, to and from code points.

#include <string>
#include <string_view>

namespace pc {

// Appends the UTF-8 of one code point (up to U+10FFFF).
void appendUtf8(std::string& out, char32_t ch);
// The code points of a text; a byte that does not start a valid sequence (overlong, a
// surrogate, beyond U+10FFFF, cut short) stands as U+FFFD for itself alone.
std::u32string decodeUtf8(std::string_view text);

}  // namespace pc
