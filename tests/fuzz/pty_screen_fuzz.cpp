// libFuzzer target for a child's terminal screen: the output filter with the terminal
// emulation (libvterm) behind it. The input is what a child writes, cut into writes at
// lengths chosen by its first byte.
//
// Checks: no crash, hang or sanitizer report in the filter or the emulation; the
// filter's result is the same however the bytes are split, and it never holds what
// the emulation mishandles (a C1 control as UTF-8, a repeat sequence, a string); every
// cell reads back as a PC cell and the cursor stays on the screen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/host/child_terminal/pty_filter.h"
#include "pc/host/child_terminal/pty_screen.h"

namespace {

constexpr int kColumns = 80, kRows = 25;

void check(bool ok) {
  if (!ok) std::abort();
}

// No "ESC [ ... b", no string (OSC, DCS) and no C2 80-9F anywhere in the filter's
// result.
void checkSafe(std::string_view out) {
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    auto next = static_cast<uint8_t>(out[i + 1]);
    check(!(static_cast<uint8_t>(out[i]) == 0xC2 && next >= 0x80 && next < 0xA0));
    if (out[i] != '\x1b') continue;
    check(out[i + 1] != ']' && out[i + 1] != 'P');  // no string ever starts
    if (out[i + 1] != '[') continue;
    size_t end = i + 2;
    while (end < out.size() && static_cast<uint8_t>(out[end]) >= 0x20 &&
           static_cast<uint8_t>(out[end]) < 0x40) {
      ++end;
    }
    check(end >= out.size() || out[end] != 'b');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t piece = 1 + data[0] % 32;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  pc::window::PtyFilter whole(kColumns * kRows), split(kColumns * kRows);
  std::string once, pieces;
  whole.pass(rest, once);
  checkSafe(once);

  pc::window::PtyScreen screen(kColumns, kRows);
  for (size_t at = 0; at < rest.size(); at += piece) {
    std::string_view part = rest.substr(at, piece);
    split.pass(part, pieces);
    screen.write(part);
  }
  check(pieces == once);

  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) (void)screen.cell(column, row);
  }
  check(screen.cursorColumn() >= 0 && screen.cursorColumn() <= kColumns);
  check(screen.cursorRow() >= 0 && screen.cursorRow() < kRows);
  (void)screen.takeReply();
  return 0;
}
