// A child's output made safe for the terminal emulation: what passes, what is carried
// out before it gets there, and the same result however the bytes are split; then the
// outputs that crashed or froze the emulation, through the child's screen.
#include <gtest/gtest.h>

#include <string>

#include "pc/host/child_terminal/pty_filter.h"
#include "pc/host/child_terminal/pty_screen.h"

namespace {

using pc::window::PtyFilter;
using pc::window::PtyScreen;

constexpr int kCells = 80 * 25;

std::string filtered(std::string_view in, size_t pieceSize = 0) {
  PtyFilter filter(kCells);
  std::string out;
  if (pieceSize == 0) pieceSize = in.size() + 1;
  for (size_t at = 0; at < in.size(); at += pieceSize) filter.pass(in.substr(at, pieceSize), out);
  return out;
}

TEST(PtyFilter, PassesOrCarriesOutEachKindOfOutput) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain text\r\n", "plain text\r\n"},
      {"\033[1;31mred\033[0m\033[2J\033[?25l", "\033[1;31mred\033[0m\033[2J\033[?25l"},
      {"\033(0qq\033(B\033#8\033 F", "\033(0qq\033(B\033#8\033 F"},
      // Strings (a title, a device control string) are kept from the emulation; an
      // escape other than ST ends one and counts as itself.
      {"\033]0;title\007x\033Pq\033\\y\033]2;t\033[1mA", "xy\033[1mA"},
      {"\xc3\xa9\xe2\x95\x94\xf0\x9f\x8e\xb5", "\xc3\xa9\xe2\x95\x94\xf0\x9f\x8e\xb5"},
      // C1 controls written as UTF-8 are dropped, in text and in strings.
      {"a\xc2\x8e\033[Xb", "a\033[Xb"},
      {"\xc2\x9b"
       "2C",
       "2C"},
      // Malformed UTF-8 shows as U+FFFD; a cut-short character does not swallow the next.
      {"\x9b"
       "b",
       "\xef\xbf\xbd"
       "b"},
      {"\xc0\xaf\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xe2\x95\033[1m", "\xef\xbf\xbd\033[1m"},
      {"\xff", "\xef\xbf\xbd"},
      // REP repeats the last character, wide ones too, at most a screenful.
      {"x\033[3b", "xxxx"},
      {"x\033[b", "xx"},
      {"x\033[0b", "xx"},
      {"s\xef\xbc\x81\033[2b", "s\xef\xbc\x81\xef\xbc\x81\xef\xbc\x81"},
      {"x\033[31m\033[1b", "x\033[31mx"},
      {"x\033[99999999999b", std::string(kCells + 1, 'x')},
      // REP with nothing before it, or in a form that means nothing, is dropped.
      {"\033[b\033[5b", ""},
      {"x\033[?2b\033[1;2b\033[2 b", "x"},
      // After an escape's intermediates '[' and ']' still start a sequence or string;
      // an escape given up is never passed on in part.
      {"\033 [3b\033.[b\033#]0;t\007", ""},
      {"\033!\033\033[77b[b\033(\030x", "[bx"},
      // Bytes beyond ASCII inside an escape are ignored: the escape goes on.
      {"\033\xc3\xa4[3b\033/\xef\xbc\x81[2Cx", "\033[2Cx"},
      // Controls act inside a sequence; CAN, SUB and ESC end one; DEL is ignored there.
      {"\033[1\n;2H", "\n\033[1;2H"},
      {"\033[12\030x\033[3\032y", "xy"},
      {"\033[1\033[2Cz", "\033[2Cz"},
      {"\033[3\x7f"
       "C",
       "\033[3C"},
      // A sequence longer than any real one is dropped whole.
      {"\033[" + std::string(300, '1') + "mok", "ok"},
      // So is one with more parameters than the emulation has room for.
      {"\033[1" + std::string(15, ';') + "mA\033[1" + std::string(16, ':') + "mB",
       "\033[1" + std::string(15, ';') + "mAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(filtered(c.in), c.out);
    // Split anywhere, the result is the same.
    for (size_t piece : {1u, 2u, 3u}) EXPECT_EQ(filtered(c.in, piece), c.out) << piece;
  }
}

std::string row(const PtyScreen& screen, int row, int length) {
  std::string text;
  for (int column = 0; column < length; ++column)
    text += static_cast<char>(screen.cell(column, row).ch);
  return text;
}

// Outputs that crashed the emulation or kept it busy for ever; the screen shows what a
// terminal shows and goes on working.
TEST(PtyFilter, OutputsThatBrokeTheEmulationShowAndTheScreenGoesOn) {
  struct Case {
    std::string output, shown;
  } cases[] = {
      {"\xc2\x8e\033[X", "   "},
      {"s\xef\xbc\x81\033[95b", "s? ? ? "},
      {"\033[b", "   "},
      {"x\033[b", "xx "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.output));
    PtyScreen whole(80, 25), bytewise(80, 25);
    whole.write(c.output);
    for (char byte : c.output) bytewise.write(std::string_view(&byte, 1));
    for (PtyScreen* screen : {&whole, &bytewise}) {
      EXPECT_EQ(row(*screen, 0, 7).substr(0, c.shown.size()), c.shown);
      screen->write("\033[H\033[2Jok");
      EXPECT_EQ(row(*screen, 0, 3), "ok ");
    }
  }
}

TEST(PtyFilter, AFloodInOneWriteEndsInTheScreen) {
  // Five megabytes at once overflowed the emulation's stack.
  std::string flood(5 << 20, 'A');
  flood += "\r\nend";
  PtyScreen screen(80, 25);
  screen.write(flood);
  EXPECT_EQ(row(screen, 24, 4), "end ");
  EXPECT_EQ(row(screen, 23, 3), "AAA");
}

}  // namespace
