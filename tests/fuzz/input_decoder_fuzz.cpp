// libFuzzer target for the terminal input decoder. The input is cut into reads at
// bytes chosen by the data itself, each read a little later than the one before, so
// that split sequences and ESC timing are explored as well as the bytes.
//
// The first byte's top bit turns pixel mouse reports (?1016) on.
//
// Checks: no crash or sanitizer report, every mouse report within the terminal's
// reach (in pixels only when they were asked for), every reply of a kind it knows, and
// the same bytes fed in one read give the same events as fed at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/host/terminal/input_decoder.h"

using pc::term::InputDecoder;
using pc::term::InputEvent;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: read length; gaps between reads of 0 to 63 ms come from the low bits.
  size_t chunk = 1 + data[0] % 16;
  std::span<const uint8_t> rest(data + 1, size - 1);

  const bool pixels = data[0] & 0x80;
  InputDecoder split;
  split.setPixelMouse(pixels);
  uint64_t now = 0;
  std::vector<InputEvent> events;
  while (!rest.empty()) {
    size_t n = std::min(chunk, rest.size());
    auto out = split.feed(rest.first(n), now);
    events.insert(events.end(), out.begin(), out.end());
    now += rest[0] & 63;
    rest = rest.subspan(n);
    auto late = split.tick(now);
    events.insert(events.end(), late.begin(), late.end());
  }
  auto last = split.tick(now + InputDecoder::kEscapeMs);
  events.insert(events.end(), last.begin(), last.end());
  if (split.deadline()) __builtin_trap();  // everything resolves in time
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Mouse && (e.column < 0 || e.row < 0 || e.column > 99999 ||
                                              (e.buttons & ~7) || (e.pixels && !pixels))) {
      __builtin_trap();
    }
    if (e.kind == InputEvent::Kind::Reply && e.reply.kind == pc::term::Reply::Kind::None) {
      __builtin_trap();
    }
  }

  // Without time passing, the way bytes are cut into reads makes no difference.
  InputDecoder whole, pieces;
  whole.setPixelMouse(pixels);
  pieces.setPixelMouse(pixels);
  std::span<const uint8_t> all(data + 1, size - 1);
  auto a = whole.feed(all, 0);
  auto at = whole.tick(1000);
  a.insert(a.end(), at.begin(), at.end());
  std::vector<InputEvent> b;
  for (size_t i = 0; i < all.size(); i += chunk) {
    auto out = pieces.feed(all.subspan(i, std::min(chunk, all.size() - i)), 0);
    b.insert(b.end(), out.begin(), out.end());
  }
  auto bt = pieces.tick(1000);
  b.insert(b.end(), bt.begin(), bt.end());
  if (a != b) __builtin_trap();
  return 0;
}
