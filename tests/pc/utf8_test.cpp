// UTF-8 both ways: every length of sequence, and the bytes a decoder must refuse.
#include <gtest/gtest.h>

#include <string>

#include "pc/utf8.h"

namespace pc {
namespace {

TEST(Utf8, EncodesAndDecodesEveryLength) {
  // clang-format off
  const struct { char32_t ch; const char* bytes; } kCases[] = {
      {U'A', "A"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xC4, "\xC3\x84"}, {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"}, {0x2592, "\xE2\x96\x92"}, {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x1F3B5, "\xF0\x9F\x8E\xB5"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  // clang-format on
  for (const auto& c : kCases) {
    std::string out;
    appendUtf8(out, c.ch);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.ch);
    EXPECT_EQ(decodeUtf8(c.bytes), std::u32string(1, c.ch)) << c.bytes;
  }
}

TEST(Utf8, InvalidBytesStandAloneAsReplacement) {
  const struct {
    const char* bytes;
    std::u32string decoded;
  } kCases[] = {
      {"a\x80z", U"a\uFFFDz"},                            // a lone continuation byte
      {"\xC3", U"\uFFFD"},                                // cut short at the end
      {"\xC3(", U"\uFFFD("},                              // no continuation
      {"\xC1\x81", U"\uFFFD\uFFFD"},                      // overlong 'A'
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xFF\xC3\x84", U"\uFFFD\u00C4"},                  // a byte no sequence starts with
  };
  for (const auto& c : kCases) EXPECT_EQ(decodeUtf8(c.bytes), c.decoded) << c.bytes;
}

}  // namespace
}  // namespace pc
