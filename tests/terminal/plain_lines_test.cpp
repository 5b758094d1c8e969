// Teletype output as plain lines for a line-mode program writing to a pipe.

#include "pc/host/terminal/plain_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pc::term {
namespace {

// In `teletype`, a form feed stands for the program clearing its text window.
std::string linesOf(const std::string& teletype) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  {
    // The block destroys the PlainLines before the stream it writes to is closed.
    PlainLines lines(out);
    for (char ch : teletype) {
      if (ch == '\f') {
        PlainLines::cleared(&lines);
      } else {
        // char may be signed, so a code page 437 byte such as 0x81 is cast to stay 129 and not
        // turn negative.
        lines.put(static_cast<uint8_t>(ch));
      }
    }
    lines.finish();
  }
  std::fclose(out);
  // open_memstream brings buffer and size up to date on a flush or close, so they are read only
  // after fclose; the buffer is then the caller's to free.
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(PlainLines, TurnTeletypeBytesIntoLines) {
  struct Case {
    const char* name;
    std::string teletype, lines;
  };
  // A literal is split after a hex escape when the next character is a hex digit: "\x07b" in one
  // piece would be read as the single escape 0x7b.
  const Case cases[] = {
      {"CR LF ends a line", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"LF alone too", "one\ntwo\n", "one\ntwo\n"},
      {"unfinished last line", "Yes/No? ", "Yes/No?\n"},
      {"nothing", "", ""},
      {"empty lines stay", "\r\n\r\nx\r\n", "\n\nx\n"},
      {"CR overwrites from the start", "abc\rX\r\n", "Xbc\n"},
      {"backspace steps back", "ab\bX\r\n", "aX\n"},
      {"backspace at the start stays", "\b\bab\r\n", "ab\n"},
      {"bell is silent",
       "a\x07"
       "b\r\n",
       "ab\n"},
      {"trailing blanks dropped", "ab   \xff\r\n", "ab\n"},
      {"a cleared page ends an open prompt", "----> \fnext\r\n", "---->\nnext\n"},
      {"a clear after an ended line adds nothing", "a\r\n\fb\r\n", "a\nb\n"},
      {"code page 437 to UTF-8",
       "Gr\x81\xe1"
       "e \xc9\xcd\xbb\r\n",
       "Grüße ╔═╗\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.teletype), c.lines) << c.name;
}

}  // namespace
}  // namespace pc::term
